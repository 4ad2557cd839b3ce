// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { App } from './app';
import type { Doc } from './doc';
import { KEEP_AFTER_PAUSE_MS, KEEP_AT_LATEST_MS, SessionKeeper } from './session-keeper';
import type { SessionIndex } from './session-record';
import type { SessionStoreClient } from './session-store';

// The host's store as the keeper sees it: what was written, and failures on demand.
class FakeStore {
  texts = new Map<string, string>();
  writes: string[] = [];
  indexes: SessionIndex[] = [];
  failText: string | null = null;
  forgotten: string[] = [];
  async writeText(key: string, text: string): Promise<void> {
    if (this.failText) throw this.failText;
    this.writes.push(text);
    this.texts.set(`${key}.txt`, text);
  }
  forget(key: string): void {
    this.forgotten.push(key);
  }
  async saveIndex(index: SessionIndex): Promise<void> {
    this.indexes.push(index);
  }
  get lastIndex(): SessionIndex {
    return this.indexes.at(-1)!;
  }
}

let app: App;
let store: FakeStore;
let clock = 0;
let keeper: SessionKeeper;
const toasts: string[] = [];

beforeEach(async () => {
  localStorage.clear();
  const root = document.createElement('div');
  document.body.append(root);
  app = new App(root, [{ edited: (_app, doc) => keeper.edited(doc) }]);
  app.toast = (text) => void toasts.push(text);
  await app.start();
  store = new FakeStore();
  clock = 10_000;
  toasts.length = 0;
  keeper = new SessionKeeper(app, store as unknown as SessionStoreClient, () => clock);
});
afterEach(() => {
  app.stop();
  document.body.replaceChildren();
});

function type(doc: Doc, value: string): void {
  const area = doc.editor.ta;
  area.value = value;
  area.dispatchEvent(new Event('input'));
}

describe('when an unsaved text is kept', () => {
  it.each([
    ['not while typing has just paused', [0], KEEP_AFTER_PAUSE_MS - 100, false],
    ['after a pause', [0], KEEP_AFTER_PAUSE_MS, true],
    ['while typing goes on, once the first unkept edit is old enough', [0, 300, 600, 900, 1200, 1500, 1700], KEEP_AT_LATEST_MS, true],
    ['not before that', [0, 300, 600, 900, 1200], 1300, false],
  ])('%s', async (_what, edits, passAt, kept) => {
    const doc = app.active!;
    const start = clock;
    for (const [n, at] of edits.entries()) {
      clock = start + at;
      type(doc, 'x'.repeat(n + 1));
    }
    clock = start + passAt;
    await keeper.pass(false);
    expect(store.writes).toEqual(kept ? ['x'.repeat(edits.length)] : []);
    expect(keeper.unkept()).toEqual(kept ? [] : [doc]);
  });
});

it('names a kept text in the list of tabs only while the document has unsaved changes', async () => {
  const doc = app.active!;
  type(doc, 'draft');
  await keeper.flush();
  const named = store.lastIndex.tabs[0]!.text;
  expect(named).toMatch(/^[a-z0-9]+\.txt$/);
  expect(store.texts.get(named!)).toBe('draft');
  expect(store.lastIndex).toMatchObject({ version: 1, active: 0, tabs: [{ name: 'Untitled', encoding: 'utf-8', eol: '\n', caret: [5, 5] }] });

  // Back at the saved (empty) text: nothing unsaved, nothing kept.
  type(doc, '');
  await keeper.flush();
  expect(store.lastIndex.tabs[0]!.text).toBeUndefined();
  // What the store knew of the kept file is dropped with it.
  expect(store.forgotten).toEqual([named!.replace(/\.txt$/, '')]);
  // An unchanged list is not written again.
  const written = store.indexes.length;
  await keeper.flush();
  expect(store.indexes.length).toBe(written);
});

it('tells once that a text cannot be kept, leaves it to the close question and tries again after the next edit', async () => {
  const doc = app.active!;
  store.failText = 'The backup store is full (512 MiB of unsaved text); this document is not kept';
  type(doc, 'big');
  await keeper.flush();
  await keeper.flush();
  expect(toasts).toEqual(['Unsaved changes of "Untitled" cannot be kept: The backup store is full (512 MiB of unsaved text); this document is not kept']);
  expect(keeper.unkept()).toEqual([doc]);
  expect(store.lastIndex.tabs[0]!.text).toBeUndefined();

  store.failText = null;
  type(doc, 'bigger');
  await keeper.flush();
  expect(keeper.unkept()).toEqual([]);
  expect(store.texts.get(store.lastIndex.tabs[0]!.text!)).toBe('bigger');
});

it('keeps the tabs in order with the active one and each caret', async () => {
  type(app.active!, 'first');
  const second = app.newDoc();
  type(second, 'second\nline');
  second.editor.setSelection(2, 4);
  await keeper.flush();
  expect(store.lastIndex.active).toBe(1);
  expect(store.lastIndex.tabs.map((tab) => [store.texts.get(tab.text!), tab.caret])).toEqual([
    ['first', [5, 5]],
    ['second\nline', [2, 4]],
  ]);
});
