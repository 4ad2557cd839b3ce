// The three keys the widget handles itself (Tab, Enter, Ctrl+/), decided without the DOM: the
// widget asks what a key press means and carries out the answer.

import { enterIndent } from './editor-edits';

/** The parts of a key press that matter here. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  isComposing?: boolean;
}

/** What a key press asks the widget to do; null leaves it to the text control. */
export type KeyAction =
  | { kind: 'indent' }
  | { kind: 'outdent' }
  | { kind: 'insert'; text: string }
  | { kind: 'comment'; marker: string }
  | null;

/**
 * Whether `keyAction` can answer anything but null for this key, told from the key alone, so
 * that ordinary typing never reads the text or the selection here.
 */
export function mayActOn(e: Pick<KeyPress, 'key'>): boolean {
  return e.key === 'Tab' || e.key === 'Enter' || e.key === '/';
}

/**
 * Decides a key press in the text control. Tab indents a selection (Shift+Tab outdents, also
 * without one) and otherwise inserts a tab; Enter carries the blanks before the caret onto the
 * new line; Ctrl+/ or Meta+/ toggles line comments when the language has a marker.
 */
export function keyAction(e: KeyPress, text: string, selStart: number, selEnd: number, commentMarker: string): KeyAction {
  // Keys that finish an input-method composition belong to the input method.
  if (e.isComposing) return null;
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    if (e.shiftKey) return { kind: 'outdent' };
    return selStart !== selEnd ? { kind: 'indent' } : { kind: 'insert', text: '\t' };
  }
  if (e.key === 'Enter' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey && selStart === selEnd) {
    const run = enterIndent(text, selStart);
    return run === '' ? null : { kind: 'insert', text: '\n' + run };
  }
  if (e.key === '/' && (e.ctrlKey || e.metaKey) && commentMarker !== '') {
    return { kind: 'comment', marker: commentMarker };
  }
  return null;
}
