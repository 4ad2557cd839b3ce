// The command palette: every command of the table in a filterable list, found by its title,
// by one of its chords or, for a command without chords, by its id.

import { pickList, type PickItem } from './dialogs';
import { shortKeysText, type CommandInfo } from './keymap';
import { translate } from './i18n';

/**
 * One row per command in table order: the title, as hint the first two chords joined with
 * " / " or the id when the command has none, and the id as value.
 */
export function paletteItems(commands: readonly CommandInfo[], keysFor: (id: string) => readonly string[]): PickItem<string>[] {
  return commands.map((command) => {
    const keys = shortKeysText(keysFor(command.id));
    return { label: command.title, hint: keys || command.id, value: command.id };
  });
}

/** Shows the palette and answers the chosen command id, or null when cancelled. */
export function showPalette(commands: readonly CommandInfo[], keysFor: (id: string) => readonly string[]): Promise<string | null> {
  return pickList(translate('Command palette'), paletteItems(commands, keysFor), {
    placeholder: translate('Type a command...'),
  });
}
