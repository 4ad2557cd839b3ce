// The status bar's indentation item: the unit that the active document's Tab, Enter and
// closing brackets follow, as a button that opens the picker to change it.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';

/** The unit a document falls back to when its lines do not tell one: Tab inserts a tab. */
export const FALLBACK_INDENT = '\t';

/** The status text of a unit: "Tabs", or "Spaces: n". */
export function indentLabel(unit: string): string {
  return unit === '\t' ? translate('Tabs') : translate('Spaces: {n}', { n: unit.length });
}

/** The item's button; a click calls `pick`. */
export function makeIndentButton(pick: () => void): HTMLButtonElement {
  return makeElement('button', {
    cls: 'st-indent st-btn tb-btn',
    attrs: { type: 'button', tabindex: '-1', title: translate('Indentation') },
    on: { click: () => pick() },
  });
}
