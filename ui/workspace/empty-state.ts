// What the editor area says while no document is open: that none is, and the keys (from the
// keymap in force) that make or open one. Each line is also a button for the mouse.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import type { App } from './app';
import type { Feature } from './features';

/** The commands the empty area offers, in this order, when they are attached. */
export const EMPTY_STATE_COMMANDS = ['file.new', 'file.open', 'file.recent', 'file.reopen', 'palette'] as const;

/** The empty area's content for the current keymap. */
export function buildEmptyState(app: App): HTMLElement {
  const rows = EMPTY_STATE_COMMANDS.filter((id) => app.cmdById.has(id)).map((id) => {
    const command = app.cmdById.get(id)!;
    const keys = app.keymap.keysFor(id).join(' / ');
    return makeElement(
      'button',
      {
        cls: 'empty-row',
        attrs: { type: 'button', tabindex: '-1' },
        on: {
          mousedown: (event) => event.preventDefault(),
          click: () => void app.exec(id),
        },
      },
      makeElement('span', { cls: 'empty-title', text: command.title }),
      makeElement('kbd', { cls: 'empty-keys', text: keys, attrs: { dir: 'ltr' } }),
    );
  });
  return makeElement('div', { cls: 'empty-state' }, makeElement('p', { cls: 'empty-head', text: translate('No document is open.') }), ...rows);
}

/** The empty-area feature: fills the editor area whenever the last tab closes. */
export function attachEmptyState(): Feature {
  return {
    activated(app, doc) {
      if (doc) return;
      app.editorHost.replaceChildren(buildEmptyState(app));
      app.editorHost.hidden = false;
    },
  };
}
