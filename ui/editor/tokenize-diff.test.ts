import { describe, expect, it } from 'vitest';
import { tokenizeDiff } from './tokenize-diff';

describe('tokenizeDiff', () => {
  it.each([
    ['diff --git a/x b/x', 'comment'],
    ['--- a/src/app.js', 'comment'],
    ['+++ b/src/app.js', 'comment'],
    ['index 3b18e51..a9c4d2f 100644', 'comment'],
    ['===================', 'comment'],
    ['new file mode 100644', 'comment'],
    ['deleted file mode 100644', 'comment'],
    ['similarity index 90%', 'comment'],
    ['rename from a.txt', 'comment'],
    ['+const port = 8080;', 'add'],
    ['+', 'add'],
    ['-const port = 3000;', 'del'],
    ['-- two minus signs', 'del'],
    ['@@ -1,5 +1,6 @@', 'hunk'],
  ])('colours the whole line %s as %s', (line, type) => {
    expect(tokenizeDiff(line, { kind: 'none' }).tokens).toEqual([{ start: 0, end: line.length, type }]);
  });

  it.each([' context line', 'indexing', 'renamed', '', 'plain'])('leaves %j plain', (line) => {
    expect(tokenizeDiff(line, { kind: 'none' }).tokens).toEqual([]);
  });
});
