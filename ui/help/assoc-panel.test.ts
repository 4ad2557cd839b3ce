// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const host = vi.hoisted(() => ({
  native: true,
  platform: 'windows' as string,
  invoke: vi.fn<(name: string, args?: Record<string, unknown>) => Promise<unknown>>(),
}));

vi.mock('../core/bridge', () => ({
  isNative: () => host.native,
  nativeInfo: () => ({ platform: host.platform, drives: [], home: null, user: '', sep: '\\', version: '1.1.0' }),
  loadNativeInfo: async () => ({ platform: host.platform }),
  invoke: host.invoke,
}));

const { associationsOpen } = await import('./assoc-panel');

type Status = Record<string, unknown>;
let records: Status[];

/** A host that answers the status from `records`, and `changes` for the change commands. */
function answerWith(changes: (name: string, args?: Record<string, unknown>) => unknown): void {
  host.invoke.mockImplementation(async (name, args) => (name === 'assoc_status' ? records : changes(name, args)));
}

const row = (ext: string) => [...document.querySelectorAll<HTMLElement>('.assoc-row')].find((element) => element.querySelector('.assoc-ext')!.textContent === `.${ext}`)!;
const stateOf = (ext: string) => row(ext).querySelector('.assoc-state')!.textContent;
const box = (ext: string) => row(ext).querySelector<HTMLInputElement>('input.chk')!;
const message = () => document.querySelector<HTMLElement>('.assoc-msg')!;
const click = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('.assoc-actions .btn')].find((b) => b.textContent === label)!.click();

/** Opens the panel; answers the run of the panel wrapped, so that awaiting this does not wait for it to close. */
async function openPanel(): Promise<{ running: Promise<void> }> {
  const running = associationsOpen();
  await vi.waitFor(() => expect(document.querySelector('.assoc')).not.toBeNull());
  return { running };
}

beforeEach(() => {
  host.native = true;
  host.platform = 'windows';
  host.invoke.mockReset();
  records = [
    { ext: 'txt', progId: 'txtfile', handlerName: 'Text Document', isOrveli: false, backedUp: false, backupProgId: null, backupHandlerName: null, hadValue: false },
    { ext: 'md', progId: 'Other.md', handlerName: null, isOrveli: false, backedUp: true, backupProgId: 'mdfile', backupHandlerName: null, hadValue: true },
  ];
});
afterEach(() => document.body.replaceChildren());

describe('associationsOpen refusals', () => {
  it.each([
    ['without the host', false, 'windows'],
    ['on a system it cannot manage', true, 'macos'],
  ])('says what is missing %s and calls nothing', async (_name, native, platform) => {
    host.native = native;
    host.platform = platform;
    const running = associationsOpen();
    await vi.waitFor(() => expect(document.querySelector('.overlay .msg')?.textContent).toBe('File associations can only be managed by the desktop app on Windows.'));
    expect(host.invoke).not.toHaveBeenCalled();
    document.querySelector<HTMLButtonElement>('.overlay .btn.primary')!.click();
    await running;
  });

  it.each([
    ['windows', 'Windows may ask you'],
    ['linux', "in your desktop's settings"],
  ])('opens on %s with that system\'s explanation', async (platform, words) => {
    host.platform = platform;
    answerWith(() => ({ changed: [], failed: [] }));
    const { running } = await openPanel();
    expect(document.querySelector('.assoc > p')!.textContent).toContain(words);
    expect(host.invoke).toHaveBeenCalledWith('assoc_status', expect.anything());
    document.querySelector<HTMLButtonElement>('.overlay .btn.primary')!.click();
    await running;
  });

  it('shows a failed first status query in a message box and opens no panel', async () => {
    host.invoke.mockRejectedValue('Cannot reach the host: offline');
    void associationsOpen();
    await vi.waitFor(() => expect(document.querySelector('.overlay .msg')?.textContent).toBe('Cannot reach the host: offline'));
    expect(document.querySelector('.assoc')).toBeNull();
  });
});

describe('the panel', () => {
  it('shows every row with its state, an unmentioned extension as blank', async () => {
    answerWith(() => null);
    await openPanel();
    expect(host.invoke).toHaveBeenCalledWith('assoc_status', { exts: expect.arrayContaining(['txt', 'cmd']) });
    expect(document.querySelectorAll('.assoc-row')).toHaveLength(71);
    expect([...document.querySelectorAll('.assoc-grp-head')].map((head) => head.textContent)).toEqual(['Text documents', 'Web and markup', 'Source code', 'Config and data']);
    expect(stateOf('txt')).toBe('Text Document');
    expect(stateOf('md')).toBe('changed by another app  ·  original: mdfile');
    expect(stateOf('py')).toBe('no default app');
    expect(box('py').checked).toBe(false);
    expect(document.querySelector('.dialog')!.className).toBe('dialog wide assoc-dlg');
  });

  it('associates the selection in the order ticked, lists the answer and shows the refreshed states', async () => {
    answerWith((name, args) => {
      if (name !== 'assoc_set') return null;
      records = records.map((record) => ({ ...record, isOrveli: true, backedUp: true }));
      return { changed: args!.exts, failed: [] };
    });
    await openPanel();
    box('md').click();
    box('txt').click();
    click('Associate selected');
    await vi.waitFor(() => expect(message().textContent).toBe('Associated: .md, .txt'));
    expect(host.invoke).toHaveBeenCalledWith('assoc_set', { exts: ['md', 'txt'] });
    expect(message().classList.contains('ok')).toBe(true);
    expect(stateOf('txt')).toBe('opened with Orveli  ·  original: none');
    expect(box('md').checked).toBe(true);
  });

  it('sends an empty selection and says there was nothing to do', async () => {
    answerWith(() => ({ changed: [], failed: [] }));
    await openPanel();
    click('Associate selected');
    await vi.waitFor(() => expect(message().textContent).toBe('Nothing to do.'));
    expect(host.invoke).toHaveBeenCalledWith('assoc_set', { exts: [] });
    expect(message().classList.contains('ok')).toBe(true);
  });

  it('selects all and none, and restores all without arguments', async () => {
    answerWith(() => ({ changed: ['md'], failed: ['txt: restoration could not be verified'] }));
    await openPanel();
    click('Select all');
    expect(document.querySelectorAll('.assoc-row input:checked')).toHaveLength(71);
    click('Select none');
    expect(document.querySelectorAll('.assoc-row input:checked')).toHaveLength(0);
    click('Restore all originals');
    await vi.waitFor(() => expect(message().textContent).toBe('Restored: .md  —  1 failed: txt: restoration could not be verified'));
    expect(host.invoke).toHaveBeenCalledWith('assoc_restore_all', {});
    expect(message().classList.contains('error')).toBe(true);
  });

  it('shows a failed action on the message line and keeps the list', async () => {
    answerWith(() => {
      throw 'The host is not available';
    });
    await openPanel();
    box('txt').click();
    click('Restore selected');
    await vi.waitFor(() => expect(message().textContent).toBe('The host is not available'));
    expect(message().classList.contains('error')).toBe(true);
    expect(stateOf('txt')).toBe('Text Document');
    expect(host.invoke.mock.calls.filter(([name]) => name === 'assoc_status')).toHaveLength(1);
  });

  it('keeps the previous list when the refresh fails', async () => {
    answerWith(() => null);
    await openPanel();
    host.invoke.mockImplementation(async (name) => {
      if (name === 'assoc_status') throw 'gone';
      return { changed: ['txt'], failed: [] };
    });
    click('Associate selected');
    await vi.waitFor(() => expect(message().textContent).toBe('Associated: .txt'));
    expect(stateOf('txt')).toBe('Text Document');
  });

  it('closes on Enter in a check box', async () => {
    answerWith(() => null);
    const { running } = await openPanel();
    box('txt').focus();
    box('txt').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    await running;
    expect(document.querySelector('.overlay')).toBeNull();
  });
});
