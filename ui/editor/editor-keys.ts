// The keys the widget handles itself (Tab, Enter, Ctrl+/, and with bracket closing on the
// brackets, quotes and Backspace), decided without the DOM: the widget asks what a key press
// means and carries out the answer. Everything is decided from the caret's line, so a key
// costs the same in any document.

import { mayPair, pairAction, type PairAction } from './bracket-pairs';
import { leadingBlanks, visualColumn } from './editor-text';

/** The parts of a key press that matter here. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  isComposing?: boolean;
  /** AltGraph is down: the character is typed, whatever Ctrl and Alt say (Windows sets both). */
  altGraph?: boolean;
}

/** The caret's surroundings and the widget's settings that a key's meaning depends on. */
export interface KeyContext {
  /** Text of the caret's line before the selection start. */
  before: string;
  /** Text of the line after the selection end. */
  after: string;
  /** The selection is not empty. */
  selected: boolean;
  /** Line-comment marker of the language; "" leaves Ctrl+/ to the text control. */
  commentMarker: string;
  /**
   * The indentation unit that the text follows (a tab, or 2, 4 or 8 spaces); "" keeps the
   * plain keys: Tab inserts a tab and Enter only carries the indentation over.
   */
  indentUnit?: string;
  /** Columns per tab stop (4). */
  tabWidth?: number;
  /** Language id; Python and YAML open a block with a colon. */
  language?: string;
  /** Brackets and quotes are closed as they are typed. */
  closeBrackets?: boolean;
  /** The character after the caret is a closer that the widget inserted. */
  closerAtCaret?: boolean;
}

/** What a key press asks the widget to do; null leaves it to the text control. */
export type KeyAction =
  | { kind: 'indent' }
  | { kind: 'outdent' }
  /** Inserts `text` over the selection; the caret ends `caret` code units into it (its end when absent). */
  | { kind: 'insert'; text: string; caret?: number }
  /** Replaces the `remove` code units before the caret with `text` (a closer typed into blank space). */
  | { kind: 'retype'; remove: number; text: string }
  | { kind: 'comment'; marker: string }
  | NonNullable<PairAction>
  | null;

const OPENERS: Readonly<Record<string, string>> = { '(': ')', '[': ']', '{': '}' };
const BLOCK_CLOSERS = new Set(Object.values(OPENERS));
// Languages whose blocks open with a colon at the end of a line.
const COLON_BLOCKS = new Set(['python', 'yaml']);

/**
 * Whether `keyAction` can answer anything but null for this key, told from the key alone, so
 * that ordinary typing never reads the text or the selection here.
 */
export function mayActOn(e: Pick<KeyPress, 'key'>): boolean {
  return e.key === 'Tab' || e.key === 'Enter' || e.key === '/' || mayPair(e.key);
}

/**
 * Decides a key press in the text control. Tab indents a selection (Shift+Tab outdents, also
 * without one) and otherwise inserts a tab, or with a unit of spaces the spaces to the next
 * multiple of it; Enter carries the blanks before the caret onto the new line, with a unit
 * one more after a line that opens a block (and between a bracket pair it puts the closer on
 * a line of its own); a closing bracket typed into a line of blanks steps back one unit;
 * Ctrl+/ or Meta+/ toggles line comments when the language has a marker; brackets and quotes
 * follow `pairAction` while closing is on.
 */
export function keyAction(e: KeyPress, ctx: KeyContext): KeyAction {
  // Keys that finish an input-method composition belong to the input method.
  if (e.isComposing) return null;
  const unit = ctx.indentUnit ?? '';
  const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
  if (e.key === 'Tab' && plain) {
    if (e.shiftKey) return { kind: 'outdent' };
    if (ctx.selected) return { kind: 'indent' };
    if (unit === '' || unit === '\t') return { kind: 'insert', text: '\t' };
    const col = visualColumn(ctx.before, ctx.tabWidth ?? 4);
    return { kind: 'insert', text: ' '.repeat(unit.length - (col % unit.length)) };
  }
  if (e.key === 'Enter' && plain && !e.shiftKey && !ctx.selected) return enterAction(ctx, unit);
  if (e.key === '/' && (e.ctrlKey || e.metaKey) && ctx.commentMarker !== '') {
    return { kind: 'comment', marker: ctx.commentMarker };
  }
  if (!plain && !e.altGraph) return null;
  if (ctx.closeBrackets) {
    const pair = pairAction(e.key, { before: ctx.before, after: ctx.after, selected: ctx.selected, closerAtCaret: ctx.closerAtCaret ?? false });
    if (pair) return pair;
  }
  if (unit !== '' && BLOCK_CLOSERS.has(e.key) && !ctx.selected) return closerAction(e.key, ctx, unit);
  return null;
}

// Enter: the indentation before the caret, one unit more after an opened block.
function enterAction(ctx: KeyContext, unit: string): KeyAction {
  const run = leadingBlanks(ctx.before);
  if (unit === '') return run === '' ? null : { kind: 'insert', text: '\n' + run };
  const head = ctx.before.trimEnd();
  const last = head.slice(-1);
  const opens = Object.hasOwn(OPENERS, last) || (last === ':' && COLON_BLOCKS.has(ctx.language ?? ''));
  if (!opens) return run === '' ? null : { kind: 'insert', text: '\n' + run };
  const inner = '\n' + run + unit;
  // Right between a bracket pair the closer goes to a line of its own, level with the opener's.
  if (Object.hasOwn(OPENERS, last) && head === ctx.before && ctx.after.startsWith(OPENERS[last]!)) {
    return { kind: 'insert', text: inner + '\n' + run, caret: inner.length };
  }
  return { kind: 'insert', text: inner };
}

// A closing bracket typed where only blanks are on the line: the blanks lose one unit.
function closerAction(key: string, ctx: KeyContext, unit: string): KeyAction {
  const blanks = ctx.before;
  if (blanks === '' || leadingBlanks(blanks) !== blanks || ctx.after.trim() !== '') return null;
  const width = unit === '\t' ? (ctx.tabWidth ?? 4) : unit.length;
  let kept: string;
  if (blanks.endsWith(unit)) kept = blanks.slice(0, blanks.length - unit.length);
  else if (blanks.endsWith('\t')) kept = blanks.slice(0, -1);
  else kept = blanks.replace(new RegExp(` {1,${width}}$`), '');
  return { kind: 'retype', remove: blanks.length, text: kept + key };
}
