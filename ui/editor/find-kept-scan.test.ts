import { describe, expect, it } from 'vitest';
import { seeded } from '../../tests/support/seeded-random';
import { scanMatches, type Match } from './find';
import { KeptTextScanner, type KeptReply, type ScanPort } from './find-kept-scan';

// A port whose clock moves `tick` ms per reading, so that scans pause every few matches; the
// pauses give way to the test's own queued work.
function port(tick = 5): ScanPort & { replies: KeptReply[] } {
  let clock = 0;
  const replies: KeptReply[] = [];
  return {
    replies,
    post: (reply) => replies.push(reply),
    pause: () => new Promise((resolve) => setImmediate(resolve)),
    now: () => (clock += tick),
  };
}

function keep(scanner: KeptTextScanner, text: string, textId = 1, parts = 3): void {
  const size = Math.ceil(text.length / parts) || 1;
  for (let at = 0; at === 0 || at < text.length; at += size) {
    void scanner.receive({ kind: 'text', textId, part: text.slice(at, at + size), first: at === 0, last: at + size >= text.length });
  }
}

const done = (replies: KeptReply[], id: number): Match[] | undefined => {
  const reply = replies.find((r) => r.kind === 'done' && r.id === id);
  if (reply?.kind !== 'done') return undefined;
  return [...reply.starts].map((start, i) => ({ start, end: reply.ends[i]! }));
};

describe('a regular expression over a kept text', () => {
  it('finds exactly the matches of one scan over the whole text, from any caret', async () => {
    const patterns = ['a+b?', 'ab|ba', 'b*', '(?<=a)b', '^a|b$', 'a[^a]{2,5}a', '\\bab\\w*', 'x'];
    const next = seeded(7);
    const randomCase = (round: number): [string, string, number] => {
      const text = Array.from({ length: 5 + Math.floor(next() * 40) }, () => 'ab \n'[Math.floor(next() * 4)]).join('');
      return [patterns[round % patterns.length]!, text, Math.floor(next() * (text.length + 1))];
    };
    // Scans from the caret and from the start that never meet again (their matches interleave).
    const fixed: [string, string, number][] = [
      ['ab|ba', 'ababa', 1],
      ['a+b?', 'aaab aab', 2],
    ];
    for (let round = 0; round < 400; round++) {
      const [source, text, from] = fixed[round] ?? randomCase(round);
      const p = port(1 + (round % 8));
      const scanner = new KeptTextScanner(p);
      keep(scanner, text);
      await scanner.receive({ kind: 'search', id: 1, textId: 1, source, flags: 'g', from });
      const want = scanMatches(text, { source, flags: 'g' });
      expect(done(p.replies, 1), `${source} from ${from} in ${JSON.stringify(text)}`).toEqual(want);
      const firstSeen = p.replies.find((r) => r.kind === 'progress' && r.firstKnown);
      if (firstSeen?.kind === 'progress' && firstSeen.first) {
        // The match to show at once: a match of the pattern at or after the caret (found before
        // the whole list is known), else the first of all.
        const [start, end] = firstSeen.first;
        const sticky = new RegExp(source, 'y');
        sticky.lastIndex = start;
        expect(sticky.exec(text)?.[0].length).toBe(end - start);
        if (start < from) expect(start).toBe(want[0]!.start);
      }
    }
  });

  it('stops an older scan when a newer search comes, and answers the newer one', async () => {
    const p = port(20);
    const scanner = new KeptTextScanner(p);
    const text = 'word '.repeat(2000);
    keep(scanner, text);
    const older = scanner.receive({ kind: 'search', id: 1, textId: 1, source: 'w', flags: 'g', from: 0 });
    const newer = scanner.receive({ kind: 'search', id: 2, textId: 1, source: 'or', flags: 'g', from: 5000 });
    await Promise.all([older, newer]);
    expect(done(p.replies, 1)).toBeUndefined();
    expect(done(p.replies, 2)).toHaveLength(2000);
    // The older scan told how far it got before it stopped.
    expect(p.replies.some((r) => r.kind === 'progress' && r.id === 1)).toBe(true);
  });

  it('answers missing for a text it does not have whole, and after forget', async () => {
    const p = port();
    const scanner = new KeptTextScanner(p);
    await scanner.receive({ kind: 'search', id: 1, textId: 1, source: 'a', flags: 'g', from: 0 });
    await scanner.receive({ kind: 'text', textId: 2, part: 'aaa', first: true, last: false });
    await scanner.receive({ kind: 'search', id: 2, textId: 2, source: 'a', flags: 'g', from: 0 });
    await scanner.receive({ kind: 'text', textId: 2, part: 'a', first: false, last: true });
    await scanner.receive({ kind: 'search', id: 3, textId: 2, source: 'a', flags: 'g', from: 0 });
    await scanner.receive({ kind: 'forget' });
    await scanner.receive({ kind: 'search', id: 4, textId: 2, source: 'a', flags: 'g', from: 0 });
    expect(p.replies.filter((r) => r.kind !== 'progress').map((r) => `${r.kind} ${r.id}`)).toEqual(['missing 1', 'missing 2', 'done 3', 'missing 4']);
    expect(done(p.replies, 3)).toHaveLength(4);
  });
});
