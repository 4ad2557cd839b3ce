// The command record and the order of the command table. The controller's own rows and the
// rows that features attach are merged into this one order, which is also the order of the
// menus, the shortcut list and the palette.

import type { CommandInfo } from '../core/keymap';

/** One command of the table. */
export interface Command extends CommandInfo {
  /** The action; may wait. Failures rise to the runner. */
  run: () => unknown;
  /** For a toggle, whether it is on now (the menus show a check mark). */
  checked?: () => boolean;
}

/** A row as a feature or the controller writes it: the title is still the English source text. */
export interface CommandRow {
  id: string;
  /** English source title, translated when the table is built. */
  title: string;
  menu: string;
  keys?: readonly string[];
  run: () => unknown;
  checked?: () => boolean;
}

/** Every command id of the full table, in table order. */
export const COMMAND_ORDER: readonly string[] = [
  'file.new',
  'file.open',
  'file.recent',
  'file.save',
  'file.saveAs',
  'file.reopenWithEncoding',
  'file.saveWithEncoding',
  'file.close',
  'file.closeAll',
  'file.reopen',
  'tab.next',
  'tab.prev',
  'tab.recent',
  'tab.recentBack',
  'tab.list',
  'tab.1',
  'tab.2',
  'tab.3',
  'tab.4',
  'tab.5',
  'tab.6',
  'tab.7',
  'tab.8',
  'tab.9',
  'app.quit',
  'edit.undo',
  'edit.redo',
  'edit.cut',
  'edit.copy',
  'edit.paste',
  'edit.selectAll',
  'edit.addNextOccurrence',
  'edit.selectAllOccurrences',
  'edit.duplicateLine',
  'edit.deleteLine',
  'edit.moveLineUp',
  'edit.moveLineDown',
  'edit.toggleComment',
  'edit.format',
  'edit.toSpaces',
  'edit.toTabs',
  'search.find',
  'search.replace',
  'search.next',
  'search.prev',
  'search.gotoLine',
  'search.inFiles',
  'view.wrap',
  'view.lineNumbers',
  'view.whitespace',
  'font.in',
  'font.out',
  'font.reset',
  'zoom.in',
  'zoom.out',
  'zoom.reset',
  'lang.detect',
  'lang.pick',
  'skin',
  'lang',
  'theme.toggle',
  'tabwidth',
  'indentation',
  'file.lineEndings',
  'closeBrackets',
  'skin.import',
  'keymap.edit',
  'assoc',
  'settings.reset',
  'help',
  'guide',
  'about',
  'website',
  'menu',
  'palette',
];

/**
 * Merges rows into one table: rows with an id of the full table in its order, then any other
 * rows in the order given. A second row with an id already taken is a programming error.
 */
export function orderCommands(rows: readonly CommandRow[], translateTitle: (text: string) => string): Command[] {
  const seen = new Set<string>();
  for (const row of rows) {
    if (seen.has(row.id)) throw new Error(`Command "${row.id}" is attached twice`);
    seen.add(row.id);
  }
  const rank = (id: string): number => {
    const at = COMMAND_ORDER.indexOf(id);
    return at < 0 ? COMMAND_ORDER.length : at;
  };
  // Array.prototype.sort is stable, so unknown ids keep the order they were given in.
  return [...rows]
    .sort((a, b) => rank(a.id) - rank(b.id))
    .map((row) => ({
      id: row.id,
      title: translateTitle(row.title),
      menu: row.menu,
      keys: [...(row.keys ?? [])],
      run: row.run,
      ...(row.checked ? { checked: row.checked } : {}),
    }));
}
