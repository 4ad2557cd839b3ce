import { describe, expect, it } from 'vitest';
import { EditHistory, groupingOfInput, PAUSE_MS, type Grouping } from './editor-history';

// Applies a step to a string as the widget applies it to the document.
const apply = (text: string, step: { from: number; to: number; insert: string } | null): string =>
  step ? text.slice(0, step.from) + step.insert + text.slice(step.to) : text;

// An edit with its grouping and how many milliseconds after the one before it, or a caret move.
type Act = [Grouping, number, string, string, number?] | 'seal';

describe('EditHistory grouping', () => {
  // From `start`, the acts are recorded; then Undo is pressed until nothing is left, and the
  // text after each press is listed. Redo must then bring every step back.
  const cases: [string, string, Act[], string[]][] = [
    ['a typed run is one step', '', [['type', 0, '', 'a'], ['type', 1, '', 'b'], ['type', 2, '', 'c']], ['']],
    [
      'a typed line break ends the run it belongs to',
      '',
      [['type', 0, '', 'a'], ['type', 1, '', 'b'], ['type', 2, '', '\n  '], ['type', 5, '', 'c'], ['type', 6, '', 'd']],
      ['ab\n  ', ''],
    ],
    ['a pause ends the run', '', [['type', 0, '', 'a'], ['type', 1, '', 'b', PAUSE_MS + 1], ['type', 2, '', 'c', 10]], ['a', '']],
    ['keys within the pause stay one run', '', [['type', 0, '', 'a'], ['type', 1, '', 'b', PAUSE_MS], ['type', 2, '', 'c', PAUSE_MS]], ['']],
    ['a caret move ends the run', '', [['type', 0, '', 'a'], 'seal', ['type', 1, '', 'b']], ['a', '']],
    ['typing elsewhere starts a step', 'xy', [['type', 2, '', 'a'], ['type', 0, '', 'b']], ['xya', 'xy']],
    ['typing inside what the run typed, with no caret move, continues it', 'x', [['type', 1, '', 'f()'], ['type', 3, '', 'a'], ['type', 5, '', ';']], ['x']],
    ['typing inside the run after a caret move starts a step', '', [['type', 0, '', 'ab'], 'seal', ['type', 1, '', 'c']], ['ab', '']],
    [
      "a command's edit is never joined to the typing around it",
      '',
      [['type', 0, '', 'a'], ['type', 1, '', 'b'], ['alone', 2, '', 'X'], ['type', 3, '', 'c']],
      ['abX', 'ab', ''],
    ],
    ['two command edits are two steps', 'a', [['alone', 1, '', 'a'], ['alone', 2, '', 'a']], ['aa', 'a']],
    ['Backspace key by key is one step', 'abcd', [['erase', 3, 'd', ''], ['erase', 2, 'c', ''], ['erase', 1, 'b', '']], ['abcd']],
    ['Delete key by key is one step', 'abcd', [['erase', 1, 'b', ''], ['erase', 1, 'c', '']], ['abcd']],
    ['erasing then typing are two steps', 'abc', [['erase', 2, 'c', ''], ['type', 2, '', 'x']], ['ab', 'abc']],
    ['erasing a line break ends the run', 'a\nb', [['erase', 2, 'b', ''], ['erase', 1, '\n', ''], ['erase', 0, 'a', '']], ['a', 'a\nb']],
    ['typing over a selection joins the keys after it', 'hello', [['type', 0, 'hello', 'a'], ['type', 1, '', 'b']], ['hello']],
    ['an input method rewriting its composition stays one step', 'x', [['type', 1, '', 'n'], ['type', 1, 'n', 'に'], ['type', 2, '', 'ほ']], ['x']],
  ];
  it.each(cases)('%s', (_what, start, acts, undone) => {
    let clock = 0;
    const h = new EditHistory(() => clock);
    let text = start;
    for (const act of acts) {
      if (act === 'seal') {
        h.seal();
        continue;
      }
      const [grouping, from, removed, inserted, later = 1] = act;
      clock += later;
      expect(text.slice(from, from + removed.length)).toBe(removed);
      text = text.slice(0, from) + inserted + text.slice(from + removed.length);
      h.record({ from, removed, inserted }, grouping);
    }
    const end = text;
    const seen: string[] = [];
    for (let step = h.undo(); step; step = h.undo()) seen.push((text = apply(text, step)));
    expect(seen).toEqual(undone);
    for (let step = h.redo(); step; step = h.redo()) text = apply(text, step);
    expect(text).toBe(end);
  });

  it('counts no pause while the page was slow to take in keys that arrived in time', () => {
    let clock = 0;
    const h = new EditHistory(() => clock);
    h.record({ from: 0, removed: '', inserted: 'a' }, 'type');
    // The next key arrived 10 ms later but was handled 3 s later.
    h.keyArrived(10);
    clock = 3000;
    h.record({ from: 1, removed: '', inserted: 'b' }, 'type');
    h.keyArrived(3000 + PAUSE_MS + 1);
    clock = 3000 + PAUSE_MS + 2;
    h.record({ from: 2, removed: '', inserted: 'c' }, 'type');
    expect(h.undoDepth).toBe(2);
  });

  it('reads the text control input types', () => {
    expect(['insertText', 'insertLineBreak', 'deleteContentBackward', 'insertFromPaste', 'deleteByCut', 'historyUndo', ''].map(groupingOfInput)).toEqual([
      'type',
      'type',
      'erase',
      'alone',
      'alone',
      'alone',
      'alone',
    ]);
  });
});

describe('EditHistory steps', () => {
  it('undoes and redoes a sequence exactly, selecting what an undo restores', () => {
    const h = new EditHistory();
    let text = 'hello world';
    const edits = [
      { from: 0, removed: 'hello', inserted: 'goodbye' },
      { from: 7, removed: ' world', inserted: '' },
      { from: 7, removed: '', inserted: '!\n' },
    ];
    const states = [text];
    for (const e of edits) {
      text = text.slice(0, e.from) + e.inserted + text.slice(e.from + e.removed.length);
      h.record(e);
      states.push(text);
    }
    const step = h.undo();
    expect(step?.selectStart).toBe(7);
    text = apply(text, step);
    expect(text).toBe(states[2]);
    text = apply(text, h.undo());
    expect(text).toBe(states[1]);
    const back = h.undo();
    expect([back?.selectStart, back?.selectEnd]).toEqual([0, 5]);
    text = apply(text, back);
    expect(text).toBe(states[0]);
    expect(h.undo()).toBeNull();
    for (let i = 1; i <= 3; i++) {
      text = apply(text, h.redo());
      expect(text).toBe(states[i]);
    }
    expect(h.redo()).toBeNull();
  });

  it('forgets the redo steps when a new edit is recorded', () => {
    const h = new EditHistory();
    h.record({ from: 0, removed: '', inserted: 'a' });
    h.undo();
    h.record({ from: 0, removed: '', inserted: 'b' });
    expect([h.undoDepth, h.redoDepth]).toEqual([1, 0]);
  });
});

describe('keys typed at several cursors', () => {
  it('join into one step although their edits span line breaks, and undo gives the cursors back', () => {
    const h = new EditHistory(() => 0);
    // 'a' typed at offsets 0 and 4 of "xy\nzw": the edit spans both, LF included.
    h.record({ from: 0, removed: 'xy\nz', inserted: 'axy\nza' }, 'cursors');
    h.noteCursors({ cursors: [{ anchor: 0, head: 0 }, { anchor: 4, head: 4 }], main: 1 });
    // 'b' after each 'a': its span lies within the step's.
    h.record({ from: 1, removed: 'xy\nza', inserted: 'bxy\nzab' }, 'cursors');
    h.noteCursors({ cursors: [{ anchor: 1, head: 1 }, { anchor: 6, head: 6 }], main: 1 });
    expect(h.undoDepth).toBe(1);
    expect(h.undo()).toMatchObject({ from: 0, insert: 'xy\nz', cursors: { cursors: [{ anchor: 0, head: 0 }, { anchor: 4, head: 4 }], main: 1 } });
  });

  it('join no run of single-cursor typing, nor does such a run join theirs; a typed line break still ends a run', () => {
    const h = new EditHistory(() => 0);
    h.record({ from: 0, removed: '', inserted: 'a' }, 'type');
    h.record({ from: 0, removed: 'a', inserted: 'ab' }, 'cursors');
    h.record({ from: 2, removed: '', inserted: '\n' }, 'type');
    h.record({ from: 3, removed: '', inserted: 'c' }, 'type');
    expect(h.undoDepth).toBe(4);
  });
});
