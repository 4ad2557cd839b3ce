// Byte counts as short texts for file sizes.

const units = ['KB', 'MB', 'GB', 'TB'] as const;

// Rounds half up at `decimals` places through the decimal text, since scaling by a power
// of ten in binary floating point can land just below a half.
function fixed(value: number, decimals: number): string {
  const rounded = Number(`${Math.round(Number(`${value}e${decimals}`))}e-${decimals}`);
  // Huge values print in exponent form, which the text trick cannot shift.
  return (Number.isFinite(rounded) ? rounded : value).toFixed(decimals);
}

/**
 * The size `n` in bytes as text: below 1024 the number and " B" ("1023 B"); otherwise in
 * KB, MB, GB or TB (never beyond TB), with no decimals from 100 up, one from 10 up and two
 * below ("1.50 KB", "10.0 KB", "100 KB").
 */
export function formatBytes(n: number): string {
  if (!(n >= 1024)) return `${n} B`;
  let value = n / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  const decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
  return `${fixed(value, decimals)} ${units[unit]}`;
}
