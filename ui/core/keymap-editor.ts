// The keymap editor: the effective shortcuts as JSON text, edited by hand and stored as the
// overrides that differ from the defaults.

import { showDialog } from './dialogs';
import { makeElement } from './dom';
import { errorText } from './errors';
import { translate } from './i18n';
import { parseKeymapText, type Keymap } from './keymap';
import { writeSetting } from './settings';

/** What the keymap editor needs from its host. */
export interface KeymapEditorHost {
  /** The keymap in force (its `all` fills the text). */
  keymap: Keymap;
  /** Default chords by command id, in table order. */
  defaults: ReadonlyMap<string, readonly string[]>;
  /** Rebuilds the keymap in force from the stored setting. */
  rebuildKeymap(): void;
  /** Shows a notification. */
  toast(text: string, kind?: 'info' | 'error'): void;
}

type KeymapAnswer = 'save' | 'reset';

/**
 * Shows the editor. Save stores the overrides (nothing on the first error, which is shown as
 * "Could not save shortcuts: ..."); Reset to defaults stores the empty object; Cancel or
 * dismissing changes nothing.
 */
export async function editKeymap(host: KeymapEditorHost): Promise<void> {
  const title = translate('Edit keyboard shortcuts');
  // Named by the dialog's title and described by the line above it.
  const area = makeElement('textarea', {
    cls: 'ed-ta keymap-ta',
    attrs: { spellcheck: 'false', rows: '20', 'aria-label': title, 'aria-describedby': 'keymap-help' },
  });
  area.value = JSON.stringify(host.keymap.all(), null, 2);
  const body = makeElement(
    'div',
    { cls: 'form' },
    makeElement('div', {
      cls: 'muted',
      text: translate('Each command id maps to a list of key combos, e.g. "file.save": ["Ctrl+S"]. Remove a command to restore its default.'),
      attrs: { id: 'keymap-help' },
    }),
    area,
  );
  const dialog = showDialog<KeymapAnswer>(title, body, {
    cls: 'wide',
    focus: () => area,
    buttons: [
      { label: translate('Save'), value: 'save', primary: true },
      { label: translate('Reset to defaults'), value: 'reset', danger: true },
      { label: translate('Cancel'), value: null },
    ],
  });
  // Start reading at the top, with the caret before the first member.
  area.setSelectionRange(0, 0);
  area.scrollTop = 0;
  const answer = await dialog;
  if (answer === 'reset') {
    writeSetting('keymap', {});
    host.rebuildKeymap();
    host.toast(translate('Shortcuts reset to defaults.'));
  } else if (answer === 'save') {
    let overrides: Record<string, string[]>;
    try {
      overrides = parseKeymapText(area.value, host.defaults);
    } catch (error) {
      host.toast(translate('Could not save shortcuts: {err}', { err: errorText(error) }), 'error');
      return;
    }
    writeSetting('keymap', overrides);
    host.rebuildKeymap();
    host.toast(translate('Shortcuts saved.'));
  }
}
