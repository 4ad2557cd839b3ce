// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultChords, Keymap } from './keymap';
import { editKeymap, type KeymapEditorHost } from './keymap-editor';
import { readSetting } from './settings';
import { shortcutListBody } from './shortcut-list';

const commands = [
  { id: 'file.new', title: 'New', menu: 'Files', keys: ['Ctrl+N'] },
  { id: 'file.save', title: 'Save', menu: 'Files', keys: ['Ctrl+S'] },
  { id: 'edit.redo', title: 'Redo', menu: 'Edit', keys: ['Ctrl+Y', 'Ctrl+Shift+Z'] },
  { id: 'edit.toTabs', title: 'Convert indentation to tabs', menu: 'Edit', keys: [] },
  { id: 'menu', title: 'Open menu', menu: '', keys: ['F9'] },
];

function makeHost(): KeymapEditorHost & { toast: ReturnType<typeof vi.fn> } {
  const defaults = defaultChords(commands);
  const host = {
    defaults,
    keymap: new Keymap(defaults, readSetting('keymap')),
    rebuildKeymap: () => {
      host.keymap = new Keymap(defaults, readSetting('keymap'));
    },
    toast: vi.fn(),
  };
  return host;
}

/** Opens the editor, lets `edit` change its text, then presses the button `label`. */
async function runEditor(host: KeymapEditorHost, label: string, edit?: (text: string) => string): Promise<void> {
  const done = editKeymap(host);
  const area = document.querySelector<HTMLTextAreaElement>('.overlay textarea.keymap-ta')!;
  if (edit) area.value = edit(area.value);
  [...document.querySelectorAll<HTMLButtonElement>('.overlay .btn')].find((button) => button.textContent === label)!.click();
  await done;
}

beforeEach(() => localStorage.clear());
afterEach(() => document.body.replaceChildren());

describe('the keymap editor', () => {
  it('opens with every command and its effective chords, the focus in the text', () => {
    const host = makeHost();
    void editKeymap(host);
    const area = document.querySelector<HTMLTextAreaElement>('.overlay textarea.keymap-ta')!;
    expect(document.activeElement).toBe(area);
    expect(JSON.parse(area.value)).toEqual({ 'file.new': ['Ctrl+N'], 'file.save': ['Ctrl+S'], 'edit.redo': ['Ctrl+Y', 'Ctrl+Shift+Z'], 'edit.toTabs': [], menu: ['F9'] });
    expect(area.value).toContain('\n  "file.new": [\n    "Ctrl+N"\n  ]');
  });

  it('stores the empty object when the text is saved unchanged', async () => {
    const host = makeHost();
    await runEditor(host, 'Save');
    expect(localStorage.getItem('ambrette.keymap')).toBe('{}');
    expect(host.toast).toHaveBeenCalledWith('Shortcuts saved.');
  });

  it('moves Save to Ctrl+Shift+W, storing that one member', async () => {
    const host = makeHost();
    await runEditor(host, 'Save', (text) => text.replace('"Ctrl+S"', '"Ctrl+Shift+W"'));
    expect(readSetting('keymap')).toEqual({ 'file.save': ['Ctrl+Shift+W'] });
    expect(host.keymap.commandFor('Ctrl+Shift+W')).toBe('file.save');
    expect(host.keymap.commandFor('Ctrl+S')).toBeUndefined();
  });

  it.each([
    ['an unknown command', (text: string) => text.replace('"file.save"', '"file.sav"'), 'Could not save shortcuts: Unknown command "file.sav"'],
    ['a value that is not a list', () => '{"file.save": "Ctrl+S"}', 'Could not save shortcuts: "file.save" must be a list'],
  ])('stores nothing for %s and says why', async (_case, edit, message) => {
    localStorage.setItem('ambrette.keymap', JSON.stringify({ 'file.new': ['Ctrl+K'] }));
    const host = makeHost();
    await runEditor(host, 'Save', edit);
    expect(host.toast).toHaveBeenCalledWith(message, 'error');
    expect(readSetting('keymap')).toEqual({ 'file.new': ['Ctrl+K'] });
    expect(host.keymap.commandFor('Ctrl+K')).toBe('file.new');
  });

  it('stores nothing for text that is not JSON', async () => {
    const host = makeHost();
    await runEditor(host, 'Save', () => '{ broken');
    expect(host.toast.mock.calls[0]![0]).toMatch(/^Could not save shortcuts: /);
    expect(localStorage.getItem('ambrette.keymap')).toBeNull();
  });

  it('resets to the defaults, and Cancel changes nothing', async () => {
    localStorage.setItem('ambrette.keymap', JSON.stringify({ 'file.new': ['Ctrl+K'] }));
    const host = makeHost();
    await runEditor(host, 'Cancel', () => '{}');
    expect(readSetting('keymap')).toEqual({ 'file.new': ['Ctrl+K'] });
    await runEditor(host, 'Reset to defaults');
    expect(readSetting('keymap')).toEqual({});
    expect(host.keymap.commandFor('Ctrl+N')).toBe('file.new');
    expect(host.toast).toHaveBeenCalledWith('Shortcuts reset to defaults.');
  });
});

describe('the shortcut list', () => {
  it('lists each menu with every chord of its commands, leaving out commands outside the menus', () => {
    const keymap = new Keymap(defaultChords(commands));
    const body = shortcutListBody(commands, (id) => keymap.keysFor(id));
    expect([...body.querySelectorAll('h3')].map((heading) => heading.textContent)).toEqual(['Files', 'Edit']);
    const rows = [...body.querySelectorAll('table.keys tr')].map((row) => [...row.children].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ['Ctrl+N', 'New'],
      ['Ctrl+S', 'Save'],
      ['Ctrl+Y  /  Ctrl+Shift+Z', 'Redo'],
      ['-', 'Convert indentation to tabs'],
    ]);
    expect(body.querySelector('td')!.className).toBe('k');
  });
});
