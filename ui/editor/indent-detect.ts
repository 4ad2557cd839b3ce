// Telling a text's indentation unit from its lines: a tab, or 2, 4 or 8 spaces.
//
// Lines indented with a tab vote for tabs, lines indented with spaces for spaces; the larger
// vote wins. The width of a space unit is the step most often seen where a line is indented
// deeper than the non-blank line before it (a step of 2, 4 or 8; other steps, such as the one
// space before the stars of a comment block, are not counted). A space line whose step was
// never one of those leaves the width to the widths of the lines themselves.

/** The units a text can be told to use. */
export const INDENT_UNITS: readonly string[] = ['\t', '  ', '    ', '        '];

const WIDTHS = [2, 4, 8] as const;

/**
 * The indentation unit of the `count` lines that `lineAt` gives (0-based), or null when no
 * line is indented by a tab or by two spaces or more.
 */
export function detectIndent(lineAt: (i: number) => string, count: number): string | null {
  let tabLines = 0;
  let spaceLines = 0;
  const steps = new Map<number, number>();
  const depths = new Map<number, number>();
  // Width of the last non-blank line's indentation in spaces; -1 after a tab-indented one.
  let previous = 0;
  for (let i = 0; i < count; i++) {
    const line = lineAt(i);
    // Lines of blanks alone say nothing.
    if (line.trim() === '') continue;
    let n = 0;
    while (line.charCodeAt(n) === 32) n++;
    if (line.charCodeAt(n) === 9) {
      // A run that starts with a tab, or spaces followed by one (mixed, counted as tabs).
      tabLines++;
      previous = -1;
      continue;
    }
    if (n >= 2) {
      spaceLines++;
      depths.set(n, (depths.get(n) ?? 0) + 1);
    }
    if (previous >= 0 && n > previous) {
      const step = n - previous;
      if (step === 2 || step === 4 || step === 8) steps.set(step, (steps.get(step) ?? 0) + 1);
    }
    previous = n;
  }
  if (tabLines === 0 && spaceLines === 0) return null;
  if (tabLines > spaceLines) return '\t';
  return ' '.repeat(stepWidth(steps) ?? depthWidth(depths));
}

// The step seen most often; at a tie the narrower one.
function stepWidth(steps: Map<number, number>): number | null {
  let best: number | null = null;
  for (const w of WIDTHS) {
    const n = steps.get(w) ?? 0;
    if (n > 0 && (best === null || n > (steps.get(best) ?? 0))) best = w;
  }
  return best;
}

// The widest unit that divides most of the indented lines' widths.
function depthWidth(depths: Map<number, number>): number {
  let total = 0;
  for (const n of depths.values()) total += n;
  for (const w of [8, 4]) {
    let fit = 0;
    for (const [depth, n] of depths) if (depth % w === 0) fit += n;
    if (fit * 2 > total) return w;
  }
  return 2;
}
