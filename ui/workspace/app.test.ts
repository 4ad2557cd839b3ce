// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CancelError } from '../core/errors';
import { App } from './app';
import type { Feature } from './features';
import { attachSessions } from './session-feature';
import type { SessionStoreClient } from './session-store';

let app: App;

async function startApp(features: Feature[] = []): Promise<App> {
  const root = document.createElement('div');
  root.id = 'app';
  root.tabIndex = -1;
  document.body.append(root);
  app = new App(root, features);
  await app.start();
  return app;
}

/** Starts the controller on a page that shows its first frame, with `typed` typed into it. */
async function startFromFirstFrame(typed: string, focused: boolean, features: Feature[] = []): Promise<App> {
  const root = document.createElement('div');
  root.id = 'app';
  root.tabIndex = -1;
  root.innerHTML = '<div class="first-frame"><div class="ff-top"></div></div><textarea class="first-frame-text"></textarea>';
  const style = document.createElement('style');
  style.id = 'first-frame-style';
  document.head.append(style);
  document.body.append(root);
  const field = root.querySelector('textarea')!;
  field.value = typed;
  if (focused) field.focus();
  field.setSelectionRange(2, 5);
  app = new App(root, features);
  await app.start();
  return app;
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  app?.stop();
  document.body.replaceChildren();
});

const tabNames = () => [...document.querySelectorAll('.tabs .tab-name')].map((tab) => tab.textContent);
const activeTab = () => document.querySelector('.tabs .tab.on .tab-name')?.textContent;
const text = (selector: string) => document.querySelector(selector)?.textContent;

/** Types into the active editor as a user would: the text control changes, then says so. */
function typeText(value: string): void {
  const area = app.active!.editor.ta;
  area.value = value;
  area.dispatchEvent(new Event('input'));
}

function press(key: string, init: KeyboardEventInit & { code?: string } = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
}

/** Answers the open dialog by the button with `label`. */
async function answer(label: string): Promise<void> {
  await vi.waitFor(() => expect(document.querySelector('.overlay')).not.toBeNull());
  const button = [...document.querySelectorAll<HTMLButtonElement>('.overlay .dlg-btns .btn')].find((b) => b.textContent === label);
  if (!button) throw new Error(`no button "${label}"`);
  button.click();
  await Promise.resolve();
}

describe('start', () => {
  it('shows one Untitled tab, the status of an empty text and the title, with the focus on the root', async () => {
    await startApp();
    expect(tabNames()).toEqual(['Untitled']);
    expect(text('.st-lncol')).toBe('Ln 1, Col 1');
    expect(text('.st-len')).toBe('1 lines · 0 chars');
    expect(text('.st-enc')).toBe('UTF-8');
    expect(text('.st-eol')).toBe('LF');
    expect(text('.st-lang')).toBe('Plain text');
    expect(document.title).toBe('Untitled - Orveli');
    expect(document.activeElement).toBe(app.root);
    const order = [...app.root.children].map((child) => child.className);
    expect(order).toEqual(['topbar', 'tabs', 'editor-host', 'statusbar', 'toast']);
  });

  it.each([
    ['typed into it', 'early words', true],
    ['clicked into it', '', true],
    ['left alone', '', false],
  ])('takes the place of the first frame, %s: its text is the first document\'s, its focus the editor\'s', async (_, typed, focused) => {
    await startFromFirstFrame(typed, focused);
    const editor = app.active!.editor;
    expect(editor.getValue()).toBe(typed);
    expect(tabNames()).toEqual([typed ? '* Untitled' : 'Untitled']);
    if (typed) expect([editor.selectionStart(), editor.selectionEnd()]).toEqual([2, 5]);
    expect(document.activeElement).toBe(focused ? editor.ta : app.root);
    expect(document.querySelector('.first-frame, .first-frame-text, #first-frame-style')).toBeNull();
    // One step: a single Undo takes the early text away.
    if (typed) {
      editor.undo();
      expect(editor.getValue()).toBe('');
    }
  });

  it('builds the page in order with the features\' elements in their places', async () => {
    const findBar = document.createElement('div');
    findBar.className = 'searchbar';
    const zoomBox = document.createElement('span');
    zoomBox.className = 'tb-zoom';
    const steps: string[] = [];
    await startApp([
      {
        prepare: () => void steps.push('prepare'),
        places: () => ({ findBar, zoomBox }),
        pageBuilt: () => void steps.push('pageBuilt'),
        started: (started) => void steps.push(`started with ${started.docs.length} document`),
      },
    ]);
    expect([...app.root.children].map((child) => child.className)).toEqual(['topbar', 'tabs', 'editor-host', 'searchbar', 'statusbar', 'toast']);
    expect(zoomBox.previousElementSibling?.className).toBe('tb-btn font-btn');
    expect(steps).toEqual(['prepare', 'pageBuilt', 'started with 1 document']);
  });
});

describe('the unsaved mark', () => {
  it('appears on the tab and in the title after an edit and goes when the text is back', async () => {
    await startApp();
    typeText('x');
    expect(activeTab()).toBe('* Untitled');
    expect(document.title).toBe('* Untitled - Orveli');
    typeText('');
    expect(activeTab()).toBe('Untitled');
    expect(document.title).toBe('Untitled - Orveli');
  });
});

describe('closing and reopening tabs', () => {
  async function threeTabs(): Promise<void> {
    await startApp();
    app.closeAll();
    await vi.waitFor(() => expect(app.docs).toHaveLength(0));
    for (const name of ['a', 'b', 'c']) app.newDoc(name);
  }

  it('activates the tab to the right after closing the middle one, the left one after closing the last', async () => {
    await threeTabs();
    await app.closeDoc(app.docs[1]!);
    expect(tabNames()).toEqual(['a', 'c']);
    expect(activeTab()).toBe('c');
    app.newDoc('d');
    await app.closeActive();
    expect(activeTab()).toBe('c');
  });

  it('keeps the active tab when an inactive one closes', async () => {
    await threeTabs();
    await app.closeDoc(app.docs[0]!);
    expect(tabNames()).toEqual(['b', 'c']);
    expect(activeTab()).toBe('c');
  });

  it('shows the empty state after the last tab and reopens it as the only tab', async () => {
    await startApp();
    typeText('kept text');
    const closing = app.closeActive();
    await answer("Don't save");
    await closing;
    expect(app.docs).toHaveLength(0);
    expect(tabNames()).toEqual([]);
    expect(document.title).toBe('Orveli');
    expect(text('.st-lncol')).toBe('');
    expect(text('.st-enc')).toBe('');
    expect(app.editorHost.hidden).toBe(true);

    app.reopenClosed();
    expect(tabNames()).toEqual(['Untitled']);
    expect(app.active!.editor.getValue()).toBe('kept text');
    expect(app.active!.dirty).toBe(false);
    expect(app.editorHost.hidden).toBe(false);
  });

  it('says so when there is no closed tab to reopen', async () => {
    await startApp();
    app.reopenClosed();
    expect(app.toastEl.textContent).toBe('No closed tab to reopen.');
  });

  it('remembers 20 closed tabs: the 21st pushes the oldest out', async () => {
    await startApp();
    for (let i = 1; i <= 21; i++) {
      app.newDoc(`t${i}`);
      await app.closeActive();
    }
    expect(app.closed).toHaveLength(20);
    expect(app.closed[0]!.name).toBe('t2');
    app.reopenClosed();
    expect(activeTab()).toBe('t21');
  });

  // A node taken out of the page ends the text control's typing step: typing, with the unsaved
  // mark coming and going, must change tab, title and status bar in place.
  it('marks and unmarks the tab while the user types without taking a node out of the page', async () => {
    await startApp();
    typeText('');
    const watch = new MutationObserver(() => {});
    watch.observe(document, { subtree: true, childList: true });
    const removed = (): number => watch.takeRecords().reduce((n, r) => n + r.removedNodes.length, 0);
    typeText('d');
    expect(tabNames()).toEqual(['* Untitled']);
    expect(document.title).toBe('* Untitled - Orveli');
    typeText('dr');
    expect(text('.st-lncol')).toBe('Ln 1, Col 3');
    // Typed back to the saved text: the mark goes.
    typeText('');
    expect(tabNames()).toEqual(['Untitled']);
    expect(removed()).toBe(0);
    watch.disconnect();
  });

  it('asks before closing a dirty tab and keeps it on Cancel', async () => {
    await startApp();
    typeText('draft');
    const closing = app.closeActive();
    await vi.waitFor(() => expect(text('.overlay .dlg-title')).toBe('Unsaved changes'));
    expect(text('.overlay .msg')).toBe('Save changes to "Untitled"?');
    await answer('Cancel');
    await closing;
    expect(tabNames()).toEqual(['* Untitled']);
  });

  it('keeps a dirty tab whose save does not succeed', async () => {
    const saveForPrompt = vi.fn(async () => false);
    await startApp([{ saveForPrompt }]);
    typeText('draft');
    const closing = app.closeActive();
    await answer('Save');
    await closing;
    expect(saveForPrompt).toHaveBeenCalledWith(app, app.docs[0]);
    expect(tabNames()).toEqual(['* Untitled']);
  });

  it('closes nothing when Close all is answered "Don\'t save" then "Cancel", and adds nothing to the closed list', async () => {
    await startApp();
    typeText('one');
    app.newDoc('second');
    typeText('two');
    const closing = app.closeAll();
    await answer("Don't save");
    await answer('Cancel');
    await closing;
    expect(tabNames()).toEqual(['* Untitled', '* second']);

    const again = app.closeAll();
    await answer("Don't save");
    await answer("Don't save");
    await again;
    expect(app.docs).toHaveLength(0);
    expect(app.closed).toHaveLength(0);
    expect(document.title).toBe('Orveli');
  });
});

describe('running commands', () => {
  it('runs attached rows in table order, stays silent on a cancellation and shows any other failure', async () => {
    await startApp([
      {
        commands: () => [
          { id: 'search.find', title: 'Find', menu: 'Search', keys: ['Ctrl+F'], run: () => Promise.reject(new CancelError()) },
          { id: 'edit.format', title: 'Format code', menu: 'Edit', keys: ['Ctrl+Shift+F'], run: () => Promise.reject(new Error('The disk is full')) },
        ],
      },
    ]);
    const ids = app.commands.map((command) => command.id);
    expect(ids.indexOf('edit.format')).toBe(ids.indexOf('edit.toggleComment') + 1);
    expect(ids.indexOf('search.find')).toBe(ids.indexOf('edit.toTabs') + 1);
    expect(document.querySelector('.fmt-btn')).not.toBeNull();

    await app.exec('search.find');
    expect(app.toastEl.classList.contains('show')).toBe(false);
    await app.exec('edit.format');
    expect(app.toastEl.textContent).toBe('The disk is full');
    expect(app.toastEl.classList.contains('error')).toBe(true);
    await app.exec('no.such.command');
  });

  it('shows no Format or Help button while their commands are not attached', async () => {
    await startApp();
    expect(document.querySelector('.fmt-btn')).toBeNull();
    expect(document.querySelector('.guide-btn')).toBeNull();
    expect(document.querySelector('.undo-btn')).not.toBeNull();
  });
});

describe('the page-wide key handler', () => {
  it('runs a bound chord before the focused element sees it, and lets unbound keys through', async () => {
    await startApp();
    const seen = vi.fn();
    app.root.addEventListener('keydown', seen);
    const bound = press('n', { code: 'KeyN', ctrlKey: true });
    expect(bound.defaultPrevented).toBe(true);
    expect(seen).not.toHaveBeenCalled();
    expect(app.docs).toHaveLength(2);

    app.root.focus();
    const unbound = press('q', { code: 'KeyQ' });
    expect(unbound.defaultPrevented).toBe(false);
    expect(seen).toHaveBeenCalledTimes(1);
  });

  it('ignores chords while a dialog is open', async () => {
    await startApp();
    const dialog = document.createElement('div');
    dialog.className = 'overlay';
    document.body.append(dialog);
    press('n', { code: 'KeyN', ctrlKey: true });
    expect(app.docs).toHaveLength(1);
  });

  it('follows a stored override that moves a chord', async () => {
    localStorage.setItem('ambrette.keymap', JSON.stringify({ 'file.reopen': ['Ctrl+N'] }));
    await startApp();
    expect(app.keymap.keysFor('file.new')).toEqual([]);
    press('n', { code: 'KeyN', ctrlKey: true });
    expect(app.docs).toHaveLength(1);
    expect(app.toastEl.textContent).toBe('No closed tab to reopen.');
  });
});

describe('view settings', () => {
  it('keeps the font size within 8 to 48 and shows it on its button', async () => {
    localStorage.setItem('ambrette.fontSize', '48');
    await startApp();
    await app.exec('font.in');
    expect(app.view.fontSize).toBe(48);
    await app.exec('font.reset');
    expect(text('.font-pct')).toBe('15px');
    expect(app.active!.editor.getFontSize()).toBe(15);
    app.setFont(3);
    expect(localStorage.getItem('ambrette.fontSize')).toBe('8');
  });

  it('says "Word wrap on" then "Word wrap off" and stores false again', async () => {
    await startApp();
    await app.exec('view.wrap');
    expect(app.toastEl.textContent).toBe('Word wrap on');
    expect(app.active!.editor.getWordWrap()).toBe(true);
    await app.exec('view.wrap');
    expect(app.toastEl.textContent).toBe('Word wrap off');
    expect(localStorage.getItem('ambrette.wordWrap')).toBe('false');
  });

  it('applies a tab width answer to every editor and ignores one out of range', async () => {
    await startApp();
    app.newDoc('second');
    const asking = app.tabWidthPicker();
    const field = await vi.waitFor(() => document.querySelector<HTMLInputElement>('.overlay input')!);
    field.value = '2.5';
    await answer('OK');
    await asking;
    expect(app.docs.map((doc) => doc.editor.getTabWidth())).toEqual([3, 3]);

    const again = app.tabWidthPicker();
    (await vi.waitFor(() => document.querySelector<HTMLInputElement>('.overlay input')!)).value = '17';
    await answer('OK');
    await again;
    expect(app.view.tabWidth).toBe(3);
  });
});

describe('document language', () => {
  it('gives back the detected language after a manual choice', async () => {
    await startApp();
    typeText('#!/usr/bin/env python3\nprint(1)\n');
    const picking = app.languagePicker();
    await vi.waitFor(() => expect(document.querySelector('.overlay .pick-row')).not.toBeNull());
    const rows = [...document.querySelectorAll<HTMLElement>('.overlay .pick-row')];
    rows.find((row) => row.textContent === 'JSON')!.click();
    await picking;
    expect(app.active!.language).toBe('json');
    expect(app.active!.manualLanguage).toBe(true);
    expect(text('.st-lang')).toBe('JSON');

    app.redetectLanguage();
    expect(app.active!.language).toBe('python');
    expect(app.active!.manualLanguage).toBe(false);
    expect(app.toastEl.textContent).toBe('Language: Python');
  });
});

describe('quit', () => {
  it('without the host only says how to exit once the questions are answered', async () => {
    await startApp();
    await app.quit();
    expect(app.toastEl.textContent).toBe('Close this browser tab or window to exit.');
  });

  // The host's commands: shell_close answered as the desktop window or a browser tab does.
  function fakeHost(shellClose: 'closes' | 'refuses'): string[] {
    const called: string[] = [];
    window.__ORVELI_HOST__ = { base: 'http://127.0.0.1:1', events: 'script' };
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (url) => {
      const name = String(url).split('/').pop()!;
      called.push(name);
      if (name === 'shell_close' && shellClose === 'closes') return new Response('null', { headers: { 'content-type': 'application/json' } });
      return new Response('A browser tab cannot be closed by the host', { status: 400, headers: { 'content-type': 'text/plain' } });
    });
    return called;
  }
  const unloadRefused = (): boolean => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  };
  afterEach(() => {
    delete window.__ORVELI_HOST__;
    vi.restoreAllMocks();
  });

  it('counts a key still waiting for its task as a change when the page is left', async () => {
    await startApp();
    const area = app.active!.editor.ta;
    area.focus();
    area.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true }));
    expect(unloadRefused()).toBe(true);
    expect(app.active!.dirty).toBe(true);
    expect(app.active!.editor.getValue()).toBe('x');
  });

  it('in a browser tab the host cannot close says how to exit and keeps the leave-page guard', async () => {
    await startApp();
    const called = fakeHost('refuses');
    const close = vi.spyOn(window, 'close').mockImplementation(() => {});
    typeText('draft');
    const quitting = app.quit();
    await answer("Don't save");
    await quitting;
    expect(called).toContain('shell_close');
    expect(close).toHaveBeenCalled();
    expect(app.toastEl.textContent).toBe('Close this browser tab or window to exit.');
    expect(unloadRefused()).toBe(true);
  });

  it('answers a close request of the window with one question: Cancel keeps everything, "Don\'t save" closes', async () => {
    await startApp();
    const called = fakeHost('closes');
    typeText('draft');
    window.__orveliCloseRequest!();
    window.__orveliCloseRequest!();
    const first = app.closeRequested();
    await vi.waitFor(() => expect(document.querySelectorAll('.overlay')).toHaveLength(1));
    await answer('Cancel');
    await first;
    expect(document.querySelector('.overlay')).toBeNull();
    expect(called).not.toContain('shell_close');
    expect([app.docs.length, app.active!.editor.getValue(), unloadRefused()]).toEqual([1, 'draft', true]);

    const closing = app.closeRequested();
    await answer("Don't save");
    await closing;
    expect(called.filter((name) => name === 'shell_close')).toHaveLength(1);
  });

  it('takes up a close request that came while the first frame stood, asking about what was typed there', async () => {
    const called = fakeHost('closes');
    window.__orveliCloseWaiting = true;
    await startFromFirstFrame('typed early', true);
    expect(window.__orveliCloseWaiting).toBeUndefined();
    await answer('Cancel');
    expect(called).not.toContain('shell_close');
    expect(app.active!.editor.getValue()).toBe('typed early');
  });

  it('brings kept tabs back behind the document typed into from the first frame, where the keys go on', async () => {
    fakeHost('closes');
    const store = {
      load: async () => ({
        instance: 'now',
        setAside: null,
        sessions: [{ name: 'before', index: { version: 1, active: 0, tabs: [{ name: 'Untitled', text: 'kept.txt' }] }, texts: ['kept.txt'] }],
      }),
      text: async () => 'kept text',
      writeText: async () => undefined,
      saveIndex: async () => undefined,
      forget: () => undefined,
      drop: async () => undefined,
    } as unknown as SessionStoreClient;
    await startFromFirstFrame('typed early', true, [attachSessions(store)]);
    await vi.waitFor(() => expect(app.docs.map((doc) => doc.editor.getValue())).toEqual(['typed early', 'kept text']));
    expect(app.active!.editor.getValue()).toBe('typed early');
    expect(document.activeElement).toBe(app.active!.editor.ta);
  });

  it('closes at once on a close request when nothing is unsaved', async () => {
    await startApp();
    const called = fakeHost('closes');
    await app.closeRequested();
    expect(document.querySelector('.overlay')).toBeNull();
    expect(called).toContain('shell_close');
  });
});
