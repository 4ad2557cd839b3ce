import { describe, expect, it } from 'vitest';
import { keyAction, type KeyAction, type KeyContext, type KeyPress } from './editor-keys';

const key = (k: string, mods: Partial<KeyPress> = {}): KeyPress => ({ key: k, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...mods });

// The context of a line written with the caret as | or the selection as [ and ].
function at(marked: string, extra: Partial<KeyContext> = {}): KeyContext {
  const caret = marked.indexOf('|');
  const [s, e] = caret !== -1 ? [caret, caret + 1] : [marked.indexOf('['), marked.indexOf(']') + 1];
  return { before: marked.slice(0, s), after: marked.slice(e), selected: caret === -1, commentMarker: '//', ...extra };
}

describe('keyAction without an indentation unit', () => {
  it.each<[string, KeyPress, KeyContext, KeyAction]>([
    ['Tab without a selection inserts one tab', key('Tab'), at('    a|bc'), { kind: 'insert', text: '\t' }],
    ['Tab with a selection indents', key('Tab'), at('    [ab]c'), { kind: 'indent' }],
    ['Shift+Tab outdents with a selection', key('Tab', { shiftKey: true }), at('    [ab]c'), { kind: 'outdent' }],
    ['Shift+Tab outdents without one', key('Tab', { shiftKey: true }), at('    a|bc'), { kind: 'outdent' }],
    ['Ctrl+Tab is left alone', key('Tab', { ctrlKey: true }), at('    a|bc'), null],
    ['Enter on an indented line carries the indentation', key('Enter'), at('    abc|'), { kind: 'insert', text: '\n    ' }],
    ['Enter inside the indentation copies the blanks before the caret', key('Enter'), at('  |  abc'), { kind: 'insert', text: '\n  ' }],
    ['Enter adds nothing after an opening bracket', key('Enter'), at('  f(|'), { kind: 'insert', text: '\n  ' }],
    ['Enter on an unindented line is the default', key('Enter'), at('x|'), null],
    ['Enter over a selection is the default', key('Enter'), at('    [abc]'), null],
    ['Shift+Enter is the default', key('Enter', { shiftKey: true }), at('    abc|'), null],
    ['Ctrl+/ toggles comments with the marker', key('/', { ctrlKey: true }), at('|x', { commentMarker: '#' }), { kind: 'comment', marker: '#' }],
    ['Meta+/ toggles comments too', key('/', { metaKey: true }), at('|x', { commentMarker: '#' }), { kind: 'comment', marker: '#' }],
    ['Ctrl+/ without a marker is left alone', key('/', { ctrlKey: true }), at('|x', { commentMarker: '' }), null],
    ['a bracket is left alone while closing is off', key('('), at('|'), null],
    ['a closing bracket in blank space is left alone', key('}'), at('    |'), null],
    ['keys of an input-method composition are left alone', key('Enter', { isComposing: true }), at('    abc|'), null],
  ])('%s', (_, press, ctx, action) => {
    expect(keyAction(press, ctx)).toEqual(action);
  });
});

describe('keyAction with an indentation unit', () => {
  const four = { indentUnit: '    ', tabWidth: 4 };
  it.each<[string, KeyPress, KeyContext, KeyAction]>([
    ['Tab inserts spaces to the next multiple of the unit', key('Tab'), at('ab|', four), { kind: 'insert', text: '  ' }],
    ['Tab counts a tab before the caret by the tab width', key('Tab'), at('\ta|', { indentUnit: '  ', tabWidth: 4 }), { kind: 'insert', text: ' ' }],
    ['Tab inserts a tab with a tab unit', key('Tab'), at('ab|', { indentUnit: '\t' }), { kind: 'insert', text: '\t' }],
    ['Enter adds a unit after an opening bracket', key('Enter'), at('  f(|', four), { kind: 'insert', text: '\n      ' }],
    ['Enter adds a unit after a brace and trailing blanks', key('Enter'), at('if (a) {  |', four), { kind: 'insert', text: '\n    ' }],
    ['Enter between a pair puts the closer on its own line', key('Enter'), at('  x = [|]', four), { kind: 'insert', text: '\n      \n  ', caret: 7 }],
    ['Enter after a colon in Python adds a tab unit', key('Enter'), at('def f():|', { indentUnit: '\t', language: 'python' }), { kind: 'insert', text: '\n\t' }],
    ['Enter after a colon in YAML adds a unit', key('Enter'), at('a:|', { indentUnit: '  ', language: 'yaml' }), { kind: 'insert', text: '\n  ' }],
    ['Enter after a colon elsewhere only carries the indentation', key('Enter'), at('  case 1:|', { ...four, language: 'c' }), { kind: 'insert', text: '\n  ' }],
    ['Enter after a closing bracket carries the indentation', key('Enter'), at('  f()|', four), { kind: 'insert', text: '\n  ' }],
    ['a closing brace in blank space steps back one unit', key('}'), at('        |', four), { kind: 'retype', remove: 8, text: '    }' }],
    ['a closing bracket steps back a tab', key(']'), at('\t\t|', { indentUnit: '\t' }), { kind: 'retype', remove: 2, text: '\t]' }],
    ['a closing bracket steps back over fewer spaces than a unit', key(')'), at('  |', four), { kind: 'retype', remove: 2, text: ')' }],
    ['a closing bracket after text is typed as it is', key(')'), at('  f(a|', four), null],
    ['a closing bracket before text is typed as it is', key(')'), at('  |a', four), null],
  ])('%s', (_, press, ctx, action) => {
    expect(keyAction(press, ctx)).toEqual(action);
  });
});

describe('keyAction with bracket closing', () => {
  const on = { closeBrackets: true };
  it.each<[string, KeyPress, KeyContext, KeyAction]>([
    ['an opening bracket inserts its pair', key('('), at('f|', on), { kind: 'pair', open: '(', close: ')' }],
    ['a bracket before a word is typed alone', key('['), at('|word', on), null],
    ['a bracket before a closer still pairs', key('{'), at('(|)', on), { kind: 'pair', open: '{', close: '}' }],
    ['a quote in blank space pairs', key('"'), at('x = |', on), { kind: 'pair', open: '"', close: '"' }],
    ['a quote after a word is typed alone', key("'"), at('don|', on), null],
    ['a quote that ends a string is typed alone', key('"'), at('s = "abc |', on), null],
    ['an escaped quote does not open a string', key('"'), at('s = "a\\"b" + |', on), { kind: 'pair', open: '"', close: '"' }],
    ['a quote right after the same quote is typed alone', key('`'), at('``|', on), null],
    ['a selection is wrapped in brackets', key('('), at('[a + b]', on), { kind: 'wrap', open: '(', close: ')' }],
    ['a selection is wrapped in quotes', key('"'), at('x[abc]y', on), { kind: 'wrap', open: '"', close: '"' }],
    ['a closer steps over the closer the widget inserted', key(')'), at('f(a|)', { ...on, closerAtCaret: true }), { kind: 'step' }],
    ['a quote steps over its inserted closer', key('"'), at('"ab|"', { ...on, closerAtCaret: true }), { kind: 'step' }],
    ['a closer before a typed closer is inserted', key(')'), at('f(a|)', on), null],
    ['Backspace between an inserted pair removes both', key('Backspace'), at('f(|)', { ...on, closerAtCaret: true }), { kind: 'unpair' }],
    ['Backspace between a typed pair is the default', key('Backspace'), at('f(|)', on), null],
    ['Backspace after an opener before another closer is the default', key('Backspace'), at('f(|]', { ...on, closerAtCaret: true }), null],
    ['Ctrl with a bracket is left alone', key('(', { ctrlKey: true }), at('|', on), null],
    ['a bracket typed with AltGraph (Ctrl and Alt on Windows) pairs', key('{', { ctrlKey: true, altKey: true, altGraph: true }), at('|', on), { kind: 'pair', open: '{', close: '}' }],
  ])('%s', (_, press, ctx, action) => {
    expect(keyAction(press, ctx)).toEqual(action);
  });

  it('steps over an inserted closer before stepping back in blank space', () => {
    expect(keyAction(key('}'), at('    |}', { ...on, indentUnit: '    ', closerAtCaret: true }))).toEqual({ kind: 'step' });
  });
});
