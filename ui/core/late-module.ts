// Screens that most sessions never open (the documentation, the associations panel, the
// update dialog, ...) are chunks of their own, loaded with import() on first use, so that the
// page's first frame neither parses nor runs them. Their chunks are packed into the program
// like the page, so a first open takes a few milliseconds and needs no network; every late
// module is still loaded once the page is idle after start, so that an open does not wait.

import { translate } from './i18n';

/** What a failed load tells the user: the command that needed it shows this sentence. */
export const LATE_LOAD_FAILED = 'This part of Orveli could not be loaded. Restart Orveli and try again.';

const warmers: (() => void)[] = [];

/**
 * A loader of the late module `importer` loads: every call answers the same module; a failed
 * load rejects with LATE_LOAD_FAILED (translated) and is tried again on the next call.
 */
export function lateModule<M>(importer: () => Promise<M>): () => Promise<M> {
  let pending: Promise<M> | null = null;
  const load = (): Promise<M> => {
    pending ??= importer().catch((error: unknown) => {
      pending = null;
      console.error(error);
      throw new Error(translate(LATE_LOAD_FAILED));
    });
    return pending;
  };
  warmers.push(() => void load().catch(() => undefined));
  return load;
}

/** Loads every late module, one task each, when the page is idle (`view` is the window). */
export function warmLateModules(view: Pick<Window, 'setTimeout'> & { requestIdleCallback?: Window['requestIdleCallback'] } = window): void {
  const queue = [...warmers];
  const next = (): void => {
    const warm = queue.shift();
    if (!warm) return;
    warm();
    later();
  };
  const later = (): void => {
    if (view.requestIdleCallback) view.requestIdleCallback(next, { timeout: 5000 });
    else view.setTimeout(next, 200);
  };
  later();
}

let lastSheet: Element | null = null;

/**
 * Adds a late screen's style sheet (its text, imported with `?inline`) to the page, right
 * after the page's own sheet and the late sheets added before it: a skin's own style (added
 * to the end of the head) still comes after it in the cascade, as it did when the screen's
 * rules were part of the page's sheet.
 */
export function addLateSheet(text: string, doc: Document | undefined = globalThis.document): void {
  if (!doc) return;
  const style = doc.createElement('style');
  style.textContent = text;
  const after = lastSheet?.isConnected ? lastSheet : doc.querySelector('link[rel="stylesheet"][href$="app.css"]');
  if (after) after.after(style);
  else doc.head.append(style);
  lastSheet = style;
}
