// Go to line: reading the answer of the prompt as a line number.

/**
 * The line number an answer asks for, or null when it is not a finite number. The answer is
 * read by the usual numeric-literal rules: white space around it is ignored, an empty answer
 * is 0, decimal numbers may carry a sign, a decimal point and an exponent, and 0x, 0o and 0b
 * introduce hexadecimal, octal and binary integers. The number is rounded to the nearest
 * integer, halves upwards; the editor clamps it to the text's lines.
 */
export function parseLineAnswer(answer: string): number | null {
  // Number() implements exactly these literal rules (and nothing looser, unlike parseInt).
  const n = Number(answer);
  return Number.isFinite(n) ? Math.floor(n + 0.5) : null;
}
