// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { SelectionReader } from './editor-selection';

// A text control that counts how often its selection is read.
function control(): { ta: HTMLTextAreaElement; reads: () => number } {
  const ta = document.createElement('textarea');
  ta.value = 'hello world';
  let reads = 0;
  const proto = HTMLTextAreaElement.prototype;
  const start = Object.getOwnPropertyDescriptor(proto, 'selectionStart')!;
  Object.defineProperty(ta, 'selectionStart', { get: () => (reads++, start.get!.call(ta)) });
  return { ta, reads: () => reads };
}

const nextTask = (): Promise<void> => new Promise((r) => setTimeout(r, 0));

describe('SelectionReader', () => {
  it('reads once per task for edits and keeps the drawn selection until something may move it', async () => {
    const { ta, reads } = control();
    const sel = new SelectionReader(ta);
    ta.setSelectionRange(3, 8);
    // (the "select" event that the selection change raises comes in a later task)
    await nextTask();
    const before = reads();
    expect(sel.bounds()).toEqual([3, 8]);
    expect(sel.shown()).toEqual([3, 8]);
    expect(reads()).toBe(before + 1);
    await nextTask();
    // A later task: what is drawn stands, what edits is read again.
    expect(sel.shown()).toEqual([3, 8]);
    expect(reads()).toBe(before + 1);
    ta.setSelectionRange(5, 5);
    expect(sel.bounds()).toEqual([5, 5]);
    expect(reads()).toBe(before + 2);
  });

  it.each(['keydown', 'input', 'mousedown', 'select', 'paste'])('reads again after %s', async (type) => {
    const { ta, reads } = control();
    const sel = new SelectionReader(ta);
    sel.shown();
    ta.setSelectionRange(2, 2);
    ta.dispatchEvent(new Event(type));
    const before = reads();
    expect(sel.shown()).toEqual([2, 2]);
    expect(reads()).toBe(before + 1);
  });

  it('reads again after forget, within the same task', () => {
    const { ta } = control();
    const sel = new SelectionReader(ta);
    expect(sel.bounds()).toEqual([11, 11]);
    ta.setSelectionRange(1, 4);
    sel.forget();
    expect(sel.bounds()).toEqual([1, 4]);
  });
});
