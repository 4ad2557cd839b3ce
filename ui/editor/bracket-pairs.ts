// Closing brackets and quotes as they are typed, decided from the caret's line alone (nothing
// here reads the whole text, so a key costs the same in any document). The rules:
//
// - An opening bracket or quote with a selection wraps the selection in the pair.
// - An opening bracket with an empty selection inserts the pair unless a word character
//   follows the caret.
// - A quote inserts its pair only where a word character neither follows nor precedes the
//   caret (so "don't" and "it's" type as written), not right after the same quote, and not
//   where the line before the caret holds an odd number of that quote (the caret is inside
//   such a string, and the quote typed is its end).
// - A closer typed right before the same closer that the widget inserted steps over it.
// - Backspace between an opener and the closer the widget inserted for it removes both.

/** Each opening bracket or quote and its closer. */
export const PAIRS: Readonly<Record<string, string>> = { '(': ')', '[': ']', '{': '}', '"': '"', "'": "'", '`': '`' };

const CLOSERS = new Set(Object.values(PAIRS));
const WORD = /[\p{L}\p{N}_]/u;

/** What a typed key does to the pair around the caret; null leaves the key to the text control. */
export type PairAction =
  | { kind: 'wrap'; open: string; close: string }
  | { kind: 'pair'; open: string; close: string }
  | { kind: 'step' }
  | { kind: 'unpair' }
  | null;

/** The caret's surroundings that the decision needs. */
export interface PairContext {
  /** Text of the caret's line before the selection start. */
  before: string;
  /** Text of the line after the selection end. */
  after: string;
  /** The selection is not empty. */
  selected: boolean;
  /** The character after the caret is a closer that the widget inserted. */
  closerAtCaret: boolean;
}

/** Whether `pairAction` can answer anything but null for this key, told from the key alone. */
export function mayPair(key: string): boolean {
  return key === 'Backspace' || Object.hasOwn(PAIRS, key) || CLOSERS.has(key);
}

/** Decides the typed `key` (a character, or "Backspace") with the caret in `ctx`. */
export function pairAction(key: string, ctx: PairContext): PairAction {
  const { before, after, selected } = ctx;
  if (key === 'Backspace') {
    const opener = before.slice(-1);
    return !selected && ctx.closerAtCaret && opener !== '' && PAIRS[opener] === after[0] ? { kind: 'unpair' } : null;
  }
  if (!selected && ctx.closerAtCaret && CLOSERS.has(key) && after[0] === key) return { kind: 'step' };
  if (!Object.hasOwn(PAIRS, key)) return null;
  const close = PAIRS[key]!;
  if (selected) return { kind: 'wrap', open: key, close };
  if (startsWithWord(after)) return null;
  if (close === key) {
    const last = lastCodePoint(before);
    if (last === key || WORD.test(last)) return null;
    if (count(before, key) % 2 === 1) return null;
  }
  return { kind: 'pair', open: key, close };
}

function startsWithWord(s: string): boolean {
  const first = s.codePointAt(0);
  return first !== undefined && WORD.test(String.fromCodePoint(first));
}

function lastCodePoint(s: string): string {
  if (s === '') return '';
  const c = s.charCodeAt(s.length - 1);
  return c >= 0xdc00 && c <= 0xdfff && s.length > 1 ? s.slice(-2) : s.slice(-1);
}

// Occurrences of `quote` in `s` that no backslash escapes.
function count(s: string, quote: string): number {
  let n = 0;
  for (let i = 0; i < s.length; i++) {
    if (s[i] === '\\') i++;
    else if (s[i] === quote) n++;
  }
  return n;
}
