import { describe, expect, it } from 'vitest';
import { countText, markedPieces, previewSlice, replaceInLines, tallyBatch, type GrepSummary } from './find-in-files-model';

const options = { caseSensitive: false, wholeWord: false, regex: false };

describe('markedPieces', () => {
  it.each([
    ['no marks', 'plain', [], [{ text: 'plain', marked: false }]],
    [
      'two marks',
      'a beta b beta',
      [
        [2, 6],
        [9, 13],
      ],
      [
        { text: 'a ', marked: false },
        { text: 'beta', marked: true },
        { text: ' b ', marked: false },
        { text: 'beta', marked: true },
      ],
    ],
    ['a mark past the cut text', 'abc', [[1, 10]], [{ text: 'a', marked: false }, { text: 'bc', marked: true }]],
  ] as const)('%s', (_name, text, marks, expected) => {
    expect(markedPieces(text, marks)).toEqual(expected);
  });
});

describe('replaceInLines', () => {
  it('replaces literals everywhere and reports each changed line', () => {
    const result = replaceInLines('Alpha beta\nno\nBETA beta', { ...options, needle: 'beta' }, 'x');
    expect(result.text).toBe('Alpha x\nno\nx x');
    expect(result.count).toBe(3);
    expect(result.changes).toEqual([
      { line: 1, before: 'Alpha beta', after: 'Alpha x' },
      { line: 3, before: 'BETA beta', after: 'x x' },
    ]);
  });

  it('anchors a regular expression at each line and expands groups', () => {
    const result = replaceInLines('let a = 1;\nlet b = 2;\n  let c = 3;', { ...options, regex: true, needle: '^let (\\w)' }, 'const $1');
    expect(result.text).toBe('const a = 1;\nconst b = 2;\n  let c = 3;');
    expect(result.count).toBe(2);
  });

  it('keeps whole words, case and a "$" in a literal replacement', () => {
    const query = { caseSensitive: true, wholeWord: true, regex: false, needle: 'id' };
    expect(replaceInLines('id ids Id id_x (id)', query, '$1').text).toBe('$1 ids Id id_x ($1)');
  });

  it('leaves a text without matches as it is', () => {
    const text = 'nothing\n';
    const result = replaceInLines(text, { ...options, needle: 'zzz' }, 'y');
    expect(result).toEqual({ text, count: 0, changes: [] });
  });
});

describe('count line', () => {
  const summary: GrepSummary = { searched: 40, files: 2, lines: 3, matches: 4, capped: false, maxLines: 20000, tooLarge: 0, sizeLimit: 8 << 20, slowLines: 0, cancelled: false };

  it('adds batches up and states what limited the search', () => {
    let tally = { searched: 0, files: 0, matches: 0 };
    tally = tallyBatch(tally, { searched: 10, lines: 2, files: [{ path: ['a'], size: 1, mtime: 1, lines: [{ line: 1, text: 'x', at: 0, matches: 3, marks: [] }] }] });
    tally = tallyBatch(tally, { searched: 40, lines: 3, files: [{ path: ['b'], size: 1, mtime: 1, lines: [{ line: 2, text: 'x', at: 0, matches: 1, marks: [] }] }] });
    expect(tally).toEqual({ searched: 40, files: 2, matches: 4 });
    expect(countText(tally, null)).toBe('Searching... Matches: 4 in 2 files (40 searched)');
    expect(countText(tally, summary)).toBe('Matches: 4 in 2 files (40 searched)');
    expect(countText(tally, { ...summary, capped: true, tooLarge: 2, slowLines: 1, cancelled: true })).toBe(
      'Matches: 4 in 2 files (40 searched) Cancelled. Stopped at 20,000 lines; narrow the search to see the rest. ' +
        'The pattern took too long and was stopped. 2 files of 8 MiB or more were not searched.',
    );
  });
});

describe('previewSlice', () => {
  it('keeps short lines and cuts long ones around the change', () => {
    expect(previewSlice('short', 2)).toBe('short');
    const long = 'a'.repeat(300) + 'CHANGE' + 'b'.repeat(300);
    const cut = previewSlice(long, 300, 100);
    expect(cut.startsWith('…') && cut.endsWith('…')).toBe(true);
    expect(cut).toContain('CHANGE');
  });
});
