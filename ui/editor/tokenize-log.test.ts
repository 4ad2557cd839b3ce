import { describe, expect, it } from 'vitest';
import { tokenizeLog } from './tokenize-log';

function pairs(line: string): [string, string][] {
  return tokenizeLog(line, { kind: 'none' }).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeLog', () => {
  it.each([
    ['10:00 ERROR disk full', [['del', 'ERROR']]],
    ['[FATAL] out of memory', [['del', 'FATAL']]],
    ['CRITICAL: overheated', [['del', 'CRITICAL']]],
    ['WARN slow', [['constant', 'WARN']]],
    ['WARNING slow', [['constant', 'WARNING']]],
    ['INFO ready', [['keyword', 'INFO']]],
    ['level=DEBUG', [['keyword', 'DEBUG']]],
    ['TRACE_ID=1 TRACE x', [['keyword', 'TRACE']]],
    // Only the first level word of a line is coloured.
    ['INFO retry after ERROR', [['keyword', 'INFO']]],
    // Level words compare with case and as whole words.
    ['error: lower case', []],
    ['ERRORS counted', []],
    ['no level here', []],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });
});
