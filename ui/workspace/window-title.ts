// The window title: "* " for unsaved changes, the document's name (with as much of its folder
// as tells it from another open file of that name), then the product name.
// The page's title always follows; the desktop window's too when the shell can set it.

import { invoke, isNative } from '../core/bridge';
import { setText } from '../core/dom';
import { PRODUCT_NAME } from './product';
import { visibleName } from '../core/visible-name';

/** The title for the active document, or the product name alone when none is active. */
export function windowTitleFor(doc: { name: string; dirty: boolean } | null, folder: string | null = null): string {
  if (!doc) return PRODUCT_NAME;
  return `${doc.dirty ? '* ' : ''}${visibleName(doc.name)}${folder ? ` \u2014 ${visibleName(folder)}` : ''} - ${PRODUCT_NAME}`;
}

// The last title sent to the shell, so that typing does not send one request per key.
let sentTitle: string | null = null;
// Cleared when the shell refuses a title (a browser tab's title is not the host's to set):
// the page's own title is then all there is, and no more requests go out.
let shellSetsTitle = true;

/** Shows `title` as the page's title and, with the host, as the desktop window's; a refusal is ignored. */
export function setWindowTitle(title: string): void {
  // The title element's text is changed in place: assigning `document.title` replaces its text
  // node, and a node leaving the page ends the text control's typing step (see setText).
  const element = document.head?.querySelector('title');
  if (element) setText(element, title);
  else document.title = title;
  if (!isNative() || !shellSetsTitle || title === sentTitle) return;
  sentTitle = title;
  invoke('shell_set_title', { title }).catch(() => {
    shellSetsTitle = false;
  });
}
