import { describe, expect, it } from 'vitest';
import { filterItems } from './pick-list';
import { paletteItems } from './palette';

const commands = [
  { id: 'file.closeAll', title: 'Close all', menu: 'Files', keys: [] },
  { id: 'search.gotoLine', title: 'Go to line...', menu: 'Search', keys: ['Ctrl+G'] },
  { id: 'zoom.in', title: 'Zoom in', menu: 'View', keys: ['Ctrl+=', 'Ctrl++', 'Ctrl+Shift++'] },
  { id: 'palette', title: 'Command palette', menu: '', keys: ['Ctrl+Shift+P'] },
];
const keysFor = (id: string) => commands.find((command) => command.id === id)?.keys ?? [];

describe('the command palette', () => {
  it('lists every command with its first two chords, or its id when it has none', () => {
    expect(paletteItems(commands, keysFor)).toEqual([
      { label: 'Close all', hint: 'file.closeAll', value: 'file.closeAll' },
      { label: 'Go to line...', hint: 'Ctrl+G', value: 'search.gotoLine' },
      { label: 'Zoom in', hint: 'Ctrl+= / Ctrl++', value: 'zoom.in' },
      { label: 'Command palette', hint: 'Ctrl+Shift+P', value: 'palette' },
    ]);
  });

  it.each([
    ['closeall', ['file.closeAll']],
    ['ctrl+g', ['search.gotoLine']],
    ['gotoLine', []],
    ['zoom', ['zoom.in']],
    ['ctrl+shift+p', ['palette']],
  ])('finds %j', (filter, ids) => {
    expect(filterItems(paletteItems(commands, keysFor), filter).map((item) => item.value)).toEqual(ids);
  });
});
