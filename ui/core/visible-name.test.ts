import { describe, expect, it } from 'vitest';

import { visibleName } from './visible-name';

describe('visibleName', () => {
  it('shows every direction control as its code point and leaves the rest alone', () => {
    const cases: [string, string][] = [
      ['a\u202Etxt.exe', 'a[U+202E]txt.exe'],
      ['\u202A\u202B\u202C\u202D', '[U+202A][U+202B][U+202C][U+202D]'],
      ['x\u2066y\u2067z\u2068w\u2069', 'x[U+2066]y[U+2067]z[U+2068]w[U+2069]'],
      ['\u200E\u200F\u061C.md', '[U+200E][U+200F][U+061C].md'],
      ['plain name.txt', 'plain name.txt'],
      // Letters of right-to-left scripts and joiners are no controls.
      ['\u05E9\u05DC\u05D5\u05DD.txt', '\u05E9\u05DC\u05D5\u05DD.txt'],
      ['\u0627\u200D\u0644', '\u0627\u200D\u0644'],
      ['', ''],
    ];
    for (const [name, shown] of cases) expect(visibleName(name)).toBe(shown);
  });
});
