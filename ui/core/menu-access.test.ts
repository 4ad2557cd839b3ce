// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { menuAccessKeys, menuOfAccessKey, nameWithAccess } from './menu-access';

const english = ['Files', 'Edit', 'Search', 'View', 'Language', 'Config', 'Help'];

describe('menuAccessKeys', () => {
  it('takes first free letters, skipping Alt chords of the keymap', () => {
    expect(menuAccessKeys(english, english, new Set(['Alt+S', 'Alt+X']))).toEqual(['f', 'e', 'a', 'v', 'l', 'c', 'h']);
  });

  it('uses the shown name in its own script, and the English name for one typed through an input method', () => {
    const russian = ['Файл', 'Правка', 'Поиск', 'Вид', 'Язык', 'Настройки', 'Справка'];
    expect(menuAccessKeys(russian, english, new Set())).toEqual(['ф', 'п', 'о', 'в', 'я', 'н', 'с']);
    const chinese = ['文件', '编辑', '搜索', '视图', '语言', '配置', '帮助'];
    expect(menuAccessKeys(chinese, english, new Set(['Alt+S']))).toEqual(['f', 'e', 'a', 'v', 'l', 'c', 'h']);
  });
});

describe('menuOfAccessKey', () => {
  const keys = ['f', 'e', 'ф'];
  it.each([
    { key: 'e', code: 'KeyE', want: 1 },
    { key: 'ф', code: 'KeyA', want: 2 },
    // A Latin access letter is found by its key on another layout.
    { key: 'а', code: 'KeyF', want: 0 },
    { key: 'q', code: 'KeyQ', want: -1 },
  ])('$key ($code) opens menu $want', ({ key, code, want }) => {
    expect(menuOfAccessKey(keys, { key, code })).toBe(want);
  });
});

describe('nameWithAccess', () => {
  it('underlines the first occurrence of the letter in any case, or leaves the name alone', () => {
    const holder = document.createElement('span');
    holder.append(...nameWithAccess('Search', 'a'));
    expect(holder.innerHTML).toBe('Se<u class="access">a</u>rch');
    expect(nameWithAccess('Files', 'f').map((part) => (typeof part === 'string' ? part : part.outerHTML))).toEqual(['<u class="access">F</u>', 'iles']);
    expect(nameWithAccess('文件', 'f')).toEqual(['文件']);
  });
});
