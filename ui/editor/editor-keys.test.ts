import { describe, expect, it } from 'vitest';
import { keyAction, type KeyAction, type KeyPress } from './editor-keys';

const key = (k: string, mods: Partial<KeyPress> = {}): KeyPress => ({ key: k, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...mods });

describe('keyAction', () => {
  const text = '    abc\nx';
  it.each<[string, KeyPress, number, number, string, KeyAction]>([
    ['Tab without a selection inserts one tab', key('Tab'), 5, 5, '//', { kind: 'insert', text: '\t' }],
    ['Tab with a selection indents', key('Tab'), 4, 6, '//', { kind: 'indent' }],
    ['Shift+Tab outdents with a selection', key('Tab', { shiftKey: true }), 4, 6, '//', { kind: 'outdent' }],
    ['Shift+Tab outdents without one', key('Tab', { shiftKey: true }), 5, 5, '//', { kind: 'outdent' }],
    ['Ctrl+Tab is left alone', key('Tab', { ctrlKey: true }), 5, 5, '//', null],
    ['Enter on an indented line carries the indentation', key('Enter'), 7, 7, '//', { kind: 'insert', text: '\n    ' }],
    ['Enter inside the indentation copies the blanks before the caret', key('Enter'), 2, 2, '//', { kind: 'insert', text: '\n  ' }],
    ['Enter on an unindented line is the default', key('Enter'), 9, 9, '//', null],
    ['Enter over a selection is the default', key('Enter'), 4, 7, '//', null],
    ['Shift+Enter is the default', key('Enter', { shiftKey: true }), 7, 7, '//', null],
    ['Ctrl+/ toggles comments with the marker', key('/', { ctrlKey: true }), 0, 0, '#', { kind: 'comment', marker: '#' }],
    ['Meta+/ toggles comments too', key('/', { metaKey: true }), 0, 0, '#', { kind: 'comment', marker: '#' }],
    ['Ctrl+/ without a marker is left alone', key('/', { ctrlKey: true }), 0, 0, '', null],
    ['other keys are left alone', key('('), 0, 0, '//', null],
    ['keys of an input-method composition are left alone', key('Enter', { isComposing: true }), 7, 7, '//', null],
  ])('%s', (_, press, s, e, marker, action) => {
    expect(keyAction(press, text, s, e, marker)).toEqual(action);
  });
});
