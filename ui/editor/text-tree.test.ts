import { describe, expect, it } from 'vitest';
import { randomSource, type Random } from '../../tests/support/seeded-random';
import { LineIndex } from './editor-lines';
import { TextTree } from './text-tree';

// The plain model the tree is held against: a string and its line starts found afresh.
function startsOf(text: string): number[] {
  const starts = [0];
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
  return starts;
}

function lineOfPlain(starts: number[], offset: number): number {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid]! <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

function randomText(random: Random, length: number): string {
  const alphabet = 'ab \tx\n\n(){}é😀';
  let out = '';
  while (out.length < length) out += alphabet[random.int(alphabet.length)];
  return out.slice(0, length);
}

// An edit of a few characters mostly, now and then a large insertion or a large deletion, so
// that leaves and branches are split and joined.
function randomEdit(random: Random, length: number): { from: number; to: number; insert: string } {
  const from = random.int(length + 1);
  const kind = random.int(20);
  if (kind === 0) return { from, to: from, insert: randomText(random, 5000 + random.int(40_000)) };
  if (kind === 1) return { from, to: Math.min(length, from + random.int(60_000)), insert: '' };
  return { from, to: Math.min(length, from + random.int(6)), insert: randomText(random, random.int(4)) };
}

describe('the text tree against a plain string', () => {
  it.each([1, 2, 3])('answers text, lines, line starts and offset<->line alike through random edits (seed %i)', (seed) => {
    const random = randomSource(seed);
    let text = randomText(random, 20_000);
    const index = new LineIndex(text);
    for (let step = 0; step < 250; step++) {
      const { from, to, insert } = randomEdit(random, text.length);
      const change = index.replace(from, to, insert);
      const firstBefore = lineOfPlain(startsOf(text), from);
      text = text.slice(0, from) + insert + text.slice(to);
      expect(change.first).toBe(firstBefore);
      expect(index.length).toBe(text.length);
      const starts = startsOf(text);
      expect(index.lineCount).toBe(starts.length);
      // A sample of lines and offsets each step; every line now and then.
      const lines = step % 50 === 0 ? starts.map((_, i) => i) : Array.from({ length: 20 }, () => random.int(starts.length));
      const lineEnd = (line: number): number => (line + 1 < starts.length ? starts[line + 1]! - 1 : text.length);
      expect(lines.map((line) => index.startOf(line))).toEqual(lines.map((line) => starts[line]));
      expect(lines.map((line) => index.lineText(line))).toEqual(lines.map((line) => text.slice(starts[line], lineEnd(line))));
      const offsets = Array.from({ length: 20 }, () => random.int(text.length + 1));
      expect(offsets.map((o) => index.lineOf(o))).toEqual(offsets.map((o) => lineOfPlain(starts, o)));
      expect(offsets.map((o) => index.slice(o, o + (o % 3000)))).toEqual(offsets.map((o) => text.slice(o, o + (o % 3000))));
      if (step % 50 === 0) expect(index.text).toBe(text);
    }
    expect(index.text).toBe(text);
  }, 30_000);

  it('stays shallow through a long run of typing and deleting', () => {
    const random = randomSource(9);
    const tree = new TextTree(randomText(random, 2_000_000));
    // 2,000,000 code units in 1 KiB leaves, 32 to a branch: three levels.
    expect(tree.height).toBeLessThanOrEqual(3);
    let at = 1_000_000;
    for (let i = 0; i < 20_000; i++) {
      if (random.int(3) === 0) tree.replace(at - 1, at, '');
      else tree.replace(at, at, 'x');
      at += random.int(3) - 1;
    }
    tree.replace(100, 1_900_000, '');
    expect(tree.height).toBeLessThanOrEqual(2);
    expect(tree.length).toBe(tree.toString().length);
  }, 30_000);

  it.each([
    ['in one chunk', 'ab\ncd', 'c', 0, 3],
    ['across chunks', 'x'.repeat(3000) + 'needle' + 'y'.repeat(3000), 'needle', 0, 3000],
    ['across a chunk boundary', 'x'.repeat(1021) + 'needle' + 'y'.repeat(3000), 'needle', 0, 1021],
    ['after the start', 'ab ab ab', 'ab', 1, 3],
    ['nowhere', 'x'.repeat(5000), 'y', 0, -1],
  ])('finds a string %s', (_, text, needle, from, at) => {
    expect(new TextTree(text).indexOf(needle, from)).toBe(at);
  });

  it('walks chunks backwards as forwards', () => {
    const random = randomSource(4);
    const text = randomText(random, 10_000);
    const tree = new TextTree(text);
    tree.replace(5000, 5000, 'inserted');
    const whole = text.slice(0, 5000) + 'inserted' + text.slice(5000);
    const back: string[] = [];
    tree.eachChunkBack(123, 9000, (chunk, at) => {
      expect(whole.slice(at, at + chunk.length)).toBe(chunk);
      back.unshift(chunk);
    });
    expect(back.join('')).toBe(whole.slice(123, 9000));
  });

  it('hands out its chunks as a snapshot that later edits leave unchanged', () => {
    const plain = 'head\n' + 'ascii line\n'.repeat(400) + 'tail';
    const tree = TextTree.fromParts(['head\n', new TextEncoder().encode('ascii line\n'.repeat(400)), 'tail']);
    tree.replace(2000, 2010, 'é\n😀');
    const before = plain.slice(0, 2000) + 'é\n😀' + plain.slice(2010);
    const parts = tree.parts();
    expect(parts.some((part) => part instanceof Uint8Array)).toBe(true);
    tree.replace(10, 3000, 'x');
    tree.replace(0, 1, '');
    const read = parts.map((part) => (typeof part === 'string' ? part : new TextDecoder().decode(part))).join('');
    expect(read).toBe(before);
    expect(tree.toString()).not.toBe(before);
  });

  it('reads ASCII bytes as their characters, decoding them when read', () => {
    const text = 'line one\nline two\n'.repeat(500);
    const bytes = new TextEncoder().encode(text);
    const tree = TextTree.fromParts(['head\n', bytes.subarray(0, 4000), bytes.subarray(4000), '\ntail']);
    const whole = 'head\n' + text + '\ntail';
    expect(tree.length).toBe(whole.length);
    expect(tree.breaks).toBe(startsOf(whole).length - 1);
    expect(tree.slice(3990, 4020)).toBe(whole.slice(3990, 4020));
    tree.replace(4003, 4006, 'ÿ');
    expect(tree.toString()).toBe(whole.slice(0, 4003) + 'ÿ' + whole.slice(4006));
  });
});
