import { describe, expect, it } from 'vitest';
import { parseLineAnswer } from './goto-line';

describe('reading a Go to line answer', () => {
  it.each<[string, number | null]>([
    ['42', 42],
    ['  7  ', 7],
    ['\t12\n', 12],
    ['', 0],
    ['   ', 0],
    ['0x1F', 31],
    ['0X10', 16],
    ['0o17', 15],
    ['0b101', 5],
    ['+3', 3],
    ['-2', -2],
    ['2.5', 3],
    ['2.4', 2],
    ['-2.5', -2],
    ['1e2', 100],
    ['.5', 1],
    ['abc', null],
    ['12px', null],
    ['1_000', null],
    ['0x', null],
    ['-0x10', null],
    ['Infinity', null],
    ['1e999', null],
    ['NaN', null],
  ])('reads %j as %j', (answer, expected) => {
    expect(parseLineAnswer(answer)).toBe(expected);
  });
});
