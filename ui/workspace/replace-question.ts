// The question Save as asks before its write would replace a file: one that exists and is
// not the document's own, or one that another open tab holds.

import type { Entry } from '../core/bridge';
import { confirmBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import type { Doc } from './doc';
import { sameFile } from './recent-files';
import type { SaveTarget } from './save-flow';

/** What the question decided: whether to write there, and the file found there, if any. */
export interface ReplaceAnswer {
  agreed: boolean;
  /** The file that the write replaces (null when none is there, or it is the document's own). */
  replaced: Entry | null;
}

/** Whether `target` is the file `doc` was opened from or last saved to. */
export function isOwnFile(doc: Doc, target: SaveTarget): boolean {
  return doc.drive !== undefined && doc.path !== undefined && sameFile({ drive: doc.drive, path: doc.path, name: doc.name }, { drive: target.vfs.drive, path: target.path, name: target.name });
}

/**
 * Asks before Save as of `doc` replaces what lies at `target`. The document's own file is
 * saved over without a question; a file that another of `docs` holds, or that exists, only
 * after the user agrees.
 */
export async function askBeforeReplacing(docs: readonly Doc[], doc: Doc, target: SaveTarget, ask = confirmBox): Promise<ReplaceAnswer> {
  if (isOwnFile(doc, target)) return { agreed: true, replaced: null };
  const where = { drive: target.vfs.drive, path: target.path, name: target.name };
  const heldElsewhere = docs.some((other) => other !== doc && other.drive !== undefined && other.path !== undefined && sameFile({ drive: other.drive, path: other.path, name: other.name }, where));
  // A place the host cannot tell about is no known file; the write then says what is wrong.
  const replaced = await target.vfs.stat([...target.path, target.name]).catch(() => null);
  if (!heldElsewhere && (!replaced || replaced.isDir)) return { agreed: true, replaced: null };
  const text = heldElsewhere
    ? translate('"{name}" is open in another tab. Replace it?', { name: target.name })
    : translate('"{name}" already exists. Replace it?', { name: target.name });
  const agreed = await ask(translate('Replace file'), text, translate('Replace'), true);
  return { agreed, replaced };
}
