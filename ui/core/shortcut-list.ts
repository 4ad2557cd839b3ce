// The shortcut list (F1): every command of every menu with all of its chords, as the
// keymap in force has them, user changes included.

import { messageBox } from './dialogs';
import { makeElement } from './dom';
import { type CommandInfo } from './keymap';
import { MENU_NAMES } from './menu-bar';
import { translate } from './i18n';

/** All chords of a command joined with "  /  ", or "-" when it has none. */
export function allKeysText(chords: readonly string[]): string {
  return chords.length > 0 ? chords.join('  /  ') : '-';
}

/**
 * The body of the shortcut list: a muted hint, then for each menu that has commands a
 * heading and a `table.keys` of chords and titles in table order. Commands outside the
 * menus are not listed.
 */
export function shortcutListBody(commands: readonly CommandInfo[], keysFor: (id: string) => readonly string[]): HTMLElement {
  const body = makeElement(
    'div',
    { cls: 'help' },
    makeElement('p', {
      cls: 'muted',
      text: translate('Everything works from the keyboard. Shortcuts can be changed in Config > Edit keyboard shortcuts.'),
    }),
  );
  for (const menuName of MENU_NAMES) {
    const listed = commands.filter((command) => command.menu === menuName);
    if (listed.length === 0) continue;
    const rows = listed.map((command) =>
      makeElement(
        'tr',
        {},
        makeElement('td', { cls: 'k', text: allKeysText(keysFor(command.id)) }),
        makeElement('td', { text: command.title }),
      ),
    );
    body.append(makeElement('h3', { text: translate(menuName) }), makeElement('table', { cls: 'keys' }, makeElement('tbody', {}, ...rows)));
  }
  return body;
}

/** Shows the shortcut list titled "Orveli help"; completes when it is closed. */
export async function showShortcutList(commands: readonly CommandInfo[], keysFor: (id: string) => readonly string[]): Promise<void> {
  await messageBox(translate('Orveli help'), shortcutListBody(commands, keysFor));
}
