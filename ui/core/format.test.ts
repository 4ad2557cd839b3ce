import { describe, expect, it } from 'vitest';
import { formatBytes } from './format';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.00 KB'],
    [1536, '1.50 KB'],
    [10240, '10.0 KB'],
    [102400, '100 KB'],
    [1048575, '1024 KB'],
    [1048576, '1.00 MB'],
    [5 * 1024 ** 3, '5.00 GB'],
    [1099511627776, '1.00 TB'],
    [2048 * 1024 ** 4, '2048 TB'],
    // The number of decimals follows the value before rounding.
    [102350, '100.0 KB'],
    // 1.125 KB lies exactly on a half: it rounds up.
    [1152, '1.13 KB'],
    [1024 * 2.5 * 1024 ** 3, '2.50 TB'],
  ])('%d bytes read %j', (n, expected) => {
    expect(formatBytes(n)).toBe(expected);
  });
});
