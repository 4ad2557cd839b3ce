import { describe, expect, it } from 'vitest';
import { Keymap, parseKeymapText, shortKeysText } from './keymap';

// A small table in command-table order, shaped like the real one.
const defaults = new Map<string, readonly string[]>([
  ['file.new', ['Ctrl+N']],
  ['file.save', ['Ctrl+S']],
  ['file.closeAll', []],
  ['edit.redo', ['Ctrl+Y', 'Ctrl+Shift+Z']],
  ['zoom.in', ['Ctrl+=', 'Ctrl++']],
  ['help', ['F1']],
]);

describe('Keymap', () => {
  it('answers the defaults when there are no overrides', () => {
    const keymap = new Keymap(defaults);
    expect(keymap.commandFor('Ctrl+S')).toBe('file.save');
    expect(keymap.commandFor('ctrl+shift+z')).toBe('edit.redo');
    expect(keymap.keysFor('edit.redo')).toEqual(['Ctrl+Y', 'Ctrl+Shift+Z']);
    expect(keymap.keysFor('no.such')).toEqual([]);
    expect(Object.keys(keymap.all())).toEqual([...defaults.keys()]);
  });

  it('moves a default chord to the command an override gives it to', () => {
    const keymap = new Keymap(defaults, { 'file.new': ['Ctrl+S'] });
    expect(keymap.commandFor('Ctrl+S')).toBe('file.new');
    expect(keymap.keysFor('file.save')).toEqual([]);
    expect(keymap.commandFor('Ctrl+N')).toBeUndefined();
  });

  it('rebinds Save to Ctrl+Shift+W, leaving Ctrl+S to nothing', () => {
    const keymap = new Keymap(defaults, { 'file.save': ['ctrl+shift+w'] });
    expect(keymap.commandFor('Ctrl+Shift+W')).toBe('file.save');
    expect(keymap.commandFor('Ctrl+S')).toBeUndefined();
    expect(keymap.keysFor('file.save')).toEqual(['Ctrl+Shift+W']);
  });

  it('lets both overridden commands list a shared chord and the later one in the table run it', () => {
    const keymap = new Keymap(defaults, { 'help': ['Ctrl+K'], 'file.new': ['Ctrl+K', 'Ctrl+N'] });
    expect(keymap.keysFor('file.new')).toEqual(['Ctrl+K', 'Ctrl+N']);
    expect(keymap.keysFor('help')).toEqual(['Ctrl+K']);
    expect(keymap.commandFor('Ctrl+K')).toBe('help');
  });

  it('ignores overrides for unknown commands and gives an empty list no keys at all', () => {
    const keymap = new Keymap(defaults, { 'file.sav': ['Ctrl+S'], 'help': [] });
    expect(keymap.commandFor('Ctrl+S')).toBe('file.save');
    expect(keymap.keysFor('help')).toEqual([]);
    expect(keymap.commandFor('F1')).toBeUndefined();
  });

  it('matches keypad chords only in their exact case', () => {
    const keymap = new Keymap(defaults, { 'zoom.in': ['Num+', 'Ctrl+Num+'], 'help': ['ctrl+num+'] });
    expect(keymap.commandFor('Num+')).toBe('zoom.in');
    expect(keymap.commandFor('Ctrl+Num+')).toBe('zoom.in');
    expect(keymap.keysFor('help')).not.toContain('Ctrl+Num+');
  });
});

describe('shortKeysText', () => {
  it.each([
    [[], ''],
    [['F1'], 'F1'],
    [['Ctrl+=', 'Ctrl++', 'Ctrl+Shift++'], 'Ctrl+= / Ctrl++'],
  ])('shows at most two chords of %j', (chords, text) => {
    expect(shortKeysText(chords)).toBe(text);
  });
});

describe('parseKeymapText', () => {
  const allText = JSON.stringify(new Keymap(defaults).all(), null, 2);

  it('stores the empty object for the unchanged text', () => {
    expect(parseKeymapText(allText, defaults)).toEqual({});
  });

  it('stores only the lists that differ, as written, even when they differ only in case', () => {
    const text = JSON.stringify({ 'file.save': ['ctrl+s'], 'file.new': ['Ctrl+N'], 'help': [] });
    expect(parseKeymapText(text, defaults)).toEqual({ 'file.save': ['ctrl+s'], 'help': [] });
  });

  it('counts the order of a list', () => {
    const text = JSON.stringify({ 'edit.redo': ['Ctrl+Shift+Z', 'Ctrl+Y'] });
    expect(parseKeymapText(text, defaults)).toEqual({ 'edit.redo': ['Ctrl+Shift+Z', 'Ctrl+Y'] });
  });

  it('takes list elements that are not text as their text form', () => {
    expect(parseKeymapText('{"help": [1, true]}', defaults)).toEqual({ help: ['1', 'true'] });
  });

  it.each([
    ['{"file.sav": ["Ctrl+S"]}', 'Unknown command "file.sav"'],
    ['{"file.save": "Ctrl+S"}', '"file.save" must be a list'],
    ['{"file.save": "Ctrl+S", "nope": []}', '"file.save" must be a list'],
    ['{"nope": [], "file.save": "Ctrl+S"}', 'Unknown command "nope"'],
    ['[1, 2]', 'The shortcuts must be one JSON object.'],
    ['null', 'The shortcuts must be one JSON object.'],
    ['42', 'The shortcuts must be one JSON object.'],
  ])('refuses %s with the first error', (text, message) => {
    expect(() => parseKeymapText(text, defaults)).toThrow(message);
  });

  it('refuses text that is not JSON with the reader\'s own message', () => {
    expect(() => parseKeymapText('{"file.save": [', defaults)).toThrow(SyntaxError);
  });
});
