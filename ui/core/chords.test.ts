import { describe, expect, it } from 'vitest';
import { keyChordOf, normalizeChord, type KeyPress } from './chords';

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe('keyChordOf', () => {
  it.each<[string, KeyPress, string]>([
    ['Ctrl with the S key', press('s', 'KeyS', { ctrlKey: true }), 'Ctrl+S'],
    ['Ctrl with the S key of a Cyrillic layout', press('ы', 'KeyS', { ctrlKey: true }), 'Ctrl+S'],
    ['Ctrl+Shift with the S key', press('S', 'KeyS', { ctrlKey: true, shiftKey: true }), 'Ctrl+Shift+S'],
    ['Meta counts as Ctrl', press('o', 'KeyO', { metaKey: true }), 'Ctrl+O'],
    ['Alt with X', press('x', 'KeyX', { altKey: true }), 'Alt+X'],
    ['Alt with X on a Mac layout typing a symbol', press('≈', 'KeyX', { altKey: true }), 'Alt+X'],
    ['Ctrl with the 0 digit key', press('0', 'Digit0', { ctrlKey: true }), 'Ctrl+0'],
    ['Ctrl+Shift with the 0 digit key of a French layout', press('à', 'Digit0', { ctrlKey: true, shiftKey: true }), 'Ctrl+Shift+0'],
    ['Ctrl+Alt with the = key', press('=', 'Equal', { ctrlKey: true, altKey: true }), 'Ctrl+Alt+='],
    ['Ctrl+Shift with = typing +', press('+', 'Equal', { ctrlKey: true, shiftKey: true }), 'Ctrl+Shift++'],
    ['Ctrl with /', press('/', 'Slash', { ctrlKey: true }), 'Ctrl+/'],
    ['Ctrl with the keypad plus', press('+', 'NumpadAdd', { ctrlKey: true }), 'Ctrl+Num+'],
    ['the keypad minus alone', press('-', 'NumpadSubtract'), 'Num-'],
    ['the keypad times and divide', press('*', 'NumpadMultiply', { ctrlKey: true }), 'Ctrl+Num*'],
    ['Shift with F3', press('F3', 'F3', { shiftKey: true }), 'Shift+F3'],
    ['F1 alone', press('F1', 'F1'), 'F1'],
    ['Shift with Tab', press('Tab', 'Tab', { shiftKey: true }), 'Shift+Tab'],
    ['Escape', press('Escape', 'Escape'), 'Esc'],
    ['the space bar with Ctrl', press(' ', 'Space', { ctrlKey: true }), 'Ctrl+Space'],
    ['an arrow key with Ctrl', press('ArrowUp', 'ArrowUp', { ctrlKey: true }), 'Ctrl+Up'],
    ['Ctrl with PageDown', press('PageDown', 'PageDown', { ctrlKey: true }), 'Ctrl+PageDown'],
    ['a letter typed alone', press('a', 'KeyA'), 'a'],
    ['a capital typed with Shift is the character alone', press('A', 'KeyA', { shiftKey: true }), 'A'],
    ['a symbol typed with Shift', press('!', 'Digit1', { shiftKey: true }), '!'],
    ['an at sign typed with AltGraph (Ctrl+Alt held)', press('@', 'KeyQ', { ctrlKey: true, altKey: true, altGraph: true }), '@'],
    ['a character outside the BMP typed alone', press('😀', 'KeyZ'), '😀'],
  ])('names %s', (_case, keyPress, chord) => {
    expect(keyChordOf(keyPress)).toBe(chord);
  });

  it.each(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Dead'])('names no chord for %s alone', (key) => {
    expect(keyChordOf(press(key, key, { ctrlKey: true, shiftKey: true }))).toBe('');
  });
});

describe('normalizeChord', () => {
  it.each([
    ['ctrl+shift+s', 'Ctrl+Shift+S'],
    ['Shift+Ctrl+F', 'Ctrl+Shift+F'],
    ['cmd+o', 'Ctrl+O'],
    ['Ctrl + PgDn', 'Ctrl+PageDown'],
    ['Ctrl++', 'Ctrl++'],
    ['Ctrl+Shift++', 'Ctrl+Shift++'],
    ['Ctrl+Num+', 'Ctrl+Num+'],
    ['Num+', 'Num+'],
    ['meta+s', 'S'],
    ['win+alt+x', 'Alt+X'],
    ['f5', 'F5'],
    ['shift+f12', 'Shift+F12'],
    ['escape', 'Esc'],
    ['ctrl+del', 'Ctrl+Delete'],
    ['ctrl+ins', 'Ctrl+Insert'],
    ['return', 'Enter'],
    ['alt+space', 'Alt+Space'],
    ['ArrowUp', 'ArrowUp'],
    ['ctrl+num-', 'Ctrl+num-'],
    ['ctrl+/', 'Ctrl+/'],
    ['Ctrl+Alt+=', 'Ctrl+Alt+='],
  ])('writes %s as %s', (written, canonical) => {
    expect(normalizeChord(written)).toBe(canonical);
  });

  it('leaves "ctrl+num+" unmatched by any key press, since Num names are case-sensitive', () => {
    const normalised = normalizeChord('ctrl+num+');
    expect(normalised).not.toBe(keyChordOf(press('+', 'NumpadAdd', { ctrlKey: true })));
  });
});
