import { describe, expect, it } from 'vitest';
import { randomSource } from '../../tests/support/seeded-random';
import { BlockArray } from './block-array';

describe('BlockArray', () => {
  it('answers as a plain array through random splices, fills and sets, large ones included', () => {
    const random = randomSource(5);
    const plain: number[] = new Array<number>(10_000).fill(0);
    const blocks = new BlockArray<number>(10_000, 0);
    for (let step = 0; step < 300; step++) {
      const at = random.int(plain.length + 1);
      const kind = random.int(4);
      if (kind === 0) {
        const remove = random.int(step % 25 === 0 ? 9000 : 5);
        const count = random.int(step % 30 === 0 ? 12_000 : 4);
        plain.splice(at, remove, ...new Array<number>(count).fill(step));
        blocks.splice(at, remove, count, step);
      } else if (kind === 1) {
        const to = at + random.int(50);
        plain.fill(-step, at, Math.min(to, plain.length));
        blocks.fill(-step, at, to);
      } else if (at < plain.length) {
        plain[at] = step * 7;
        blocks.set(at, step * 7);
      }
      expect(blocks.length).toBe(plain.length);
      const probes = Array.from({ length: 30 }, () => random.int(plain.length));
      expect(probes.map((i) => blocks.get(i))).toEqual(probes.map((i) => plain[i]));
    }
    expect(Array.from({ length: plain.length }, (_, i) => blocks.get(i))).toEqual(plain);
    expect(blocks.get(plain.length)).toBeUndefined();
  });
});
