// Edits made through the text control's own editing commands, so that they enter its undo
// history like typing does, with a direct fallback where the web view refuses the command.

/**
 * Replaces `from`..`to` of the text control's value with `insert` through its insert (or
 * delete) command. Answers whether the command ran; the control must be in the page and take
 * the focus. The command raises the control's input event before returning.
 */
export function execInsert(ta: HTMLTextAreaElement, from: number, to: number, insert: string): boolean {
  const doc = ta.ownerDocument;
  if (typeof doc.execCommand !== 'function' || !ta.isConnected) return false;
  if (doc.activeElement !== ta) ta.focus({ preventScroll: true });
  if (doc.activeElement !== ta) return false;
  // Setting the selection ends the text control's typing step; where it already stands (Enter
  // at the caret) the insertion joins the typed run, as the text control's own Enter does.
  if (ta.selectionStart !== from || ta.selectionEnd !== to) ta.setSelectionRange(from, to);
  try {
    return insert === '' ? doc.execCommand('delete', false) : doc.execCommand('insertText', false, insert);
  } catch {
    return false;
  }
}

/**
 * Replaces `from`..`to` with `insert`: through `exec` (normally `execInsert`) when it runs and
 * gives exactly the expected text, else by a direct range replacement (not undoable).
 */
export function replaceInControl(
  ta: HTMLTextAreaElement,
  from: number,
  to: number,
  insert: string,
  exec: (ta: HTMLTextAreaElement, from: number, to: number, insert: string) => boolean = execInsert,
): void {
  if (from === to && insert === '') return;
  const before = ta.value;
  const expected = before.slice(0, from) + insert + before.slice(to);
  if (exec(ta, from, to, insert) && ta.value === expected) return;
  // The command was refused or did something else: restore and assign the exact result.
  if (ta.value !== before) ta.value = before;
  ta.setRangeText(insert, from, to, 'end');
}

/**
 * The web view's undo or redo. It acts on the focused text field (the find field keeps its own
 * history); with no field focused it means `ta`.
 */
export function historyCommand(ta: HTMLTextAreaElement, command: 'undo' | 'redo'): void {
  const doc = ta.ownerDocument;
  const active = doc.activeElement;
  if (active?.tagName !== 'TEXTAREA' && active?.tagName !== 'INPUT') ta.focus();
  try {
    if (typeof doc.execCommand === 'function') doc.execCommand(command, false);
  } catch {
    // A web view without the command leaves the text as it is.
  }
}
