// Files named when the program was started, or handed over by a later start while it runs.
// The host keeps them until the page asks (so none is lost while the page is still
// starting) and says on a channel when more are waiting. A file opens in a tab, a folder
// opens the file browser there, and a file that does not exist yet becomes a new document
// that saves there.

import { Channel, invoke } from '../core/bridge';
import { translate } from '../core/i18n';

/** One waiting path as the host describes it. */
export interface LaunchItem {
  path: string;
  kind: 'file' | 'folder' | 'missing';
  /** Null when the path is on no known drive. */
  drive: string | null;
  /** For a folder the folder itself; otherwise the folder holding the file. */
  folder: string[];
  name: string;
}

/** What opening the waiting paths does; the controller's documents provide it. */
export interface LaunchTarget {
  openFile(drive: string, folder: readonly string[], name: string): Promise<unknown>;
  newFileAt(drive: string, folder: readonly string[], name: string): void;
  browseFolder(drive: string, folder: readonly string[]): Promise<void>;
  fail(text: string): void;
}

/** Opens `items` one after the other, in the order given. */
export async function openLaunchItems(items: readonly LaunchItem[], target: LaunchTarget): Promise<void> {
  for (const item of items) {
    if (item.drive === null) {
      target.fail(translate('{path} is not on a known drive.', { path: item.path }));
      continue;
    }
    if (item.kind === 'folder') await target.browseFolder(item.drive, item.folder);
    else if (item.kind === 'missing') target.newFileAt(item.drive, item.folder, item.name);
    else await target.openFile(item.drive, item.folder, item.name);
  }
}

/**
 * Takes the waiting paths now and whenever the host says more are waiting, one batch at a
 * time, and hands each batch to `open`; answers a function that stops listening.
 */
export function watchLaunchFiles(open: (items: LaunchItem[]) => Promise<void>): () => void {
  let busy = false;
  let again = false;
  const channel = new Channel(() => void take());
  async function take(): Promise<void> {
    // A nudge during a batch asks for one more round after it.
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    try {
      do {
        again = false;
        const items = await invoke<LaunchItem[]>('shell_take_files', { progress: channel });
        if (items.length > 0) await open(items);
      } while (again);
    } catch {
      // A shell without the command, or a page going away: nothing was waiting for us.
    } finally {
      busy = false;
    }
  }
  void take();
  return () => channel.close();
}
