// Character classes shared by the tokenizers, tested on UTF-16 code units so that a line is
// read with charCodeAt and never cut into substrings.

/** True for the code units 0 to 9. */
export function isDigit(c: number): boolean {
  return c >= 48 && c <= 57;
}

/** True for an ASCII letter. */
export function isAsciiLetter(c: number): boolean {
  return (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

/** A word character for word boundaries: ASCII letter, digit or underscore. */
export function isWordChar(c: number): boolean {
  return isAsciiLetter(c) || isDigit(c) || c === 95;
}

/** The first character of a lexer word: ASCII letter, underscore or dollar sign. */
export function isLexWordStart(c: number): boolean {
  return isAsciiLetter(c) || c === 95 || c === 36;
}

/** A later character of a lexer word: ASCII letter, digit, underscore or dollar sign. */
export function isLexWordPart(c: number): boolean {
  return isLexWordStart(c) || isDigit(c);
}

/** True for a space or a tab, the only blanks the generic lexer skips. */
export function isBlank(c: number): boolean {
  return c === 32 || c === 9;
}

/**
 * White space as the line-shaped tokenizers trim it: space, tab, line feed, vertical tab, form
 * feed, carriage return, no-break space, byte-order mark, the line and paragraph separators and
 * every other Unicode space separator.
 */
export function isWhiteSpace(c: number): boolean {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 0xa0) return false;
  return (
    c === 0xa0 ||
    c === 0xfeff ||
    c === 0x1680 ||
    (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 ||
    c === 0x2029 ||
    c === 0x202f ||
    c === 0x205f ||
    c === 0x3000
  );
}

/** Offset of the first character of `line` at or after `from` that is not white space. */
export function skipWhiteSpace(line: string, from = 0): number {
  let p = from;
  while (p < line.length && isWhiteSpace(line.charCodeAt(p))) p++;
  return p;
}

/** True when a word boundary lies at offset `at` (end and start of line count as non-word). */
export function isWordBoundary(line: string, at: number): boolean {
  const before = at > 0 && isWordChar(line.charCodeAt(at - 1));
  const after = at < line.length && isWordChar(line.charCodeAt(at));
  return before !== after;
}
