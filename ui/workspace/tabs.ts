// The tab row: one tab per document in order, the active one marked, "* " before the name of
// a document with unsaved changes, and a close cross on each.
//
// The row is a tab list that may own tabs alone, and a tab may hold no control: so the
// name in each tab element is what assistive technology sees as the tab, and the close
// cross beside it is kept out of the accessibility tree (it is for the mouse; the keyboard
// closes the active tab with the Close tab command).

import { makeElement, setText } from '../core/dom';
import { translate } from '../core/i18n';
import { tabLabel, type Doc } from './doc';
import { fullPathOf } from './doc-names';
import { revealInRow } from './tab-row';
import { visibleName } from '../core/visible-name';

/** What a tab does when used. */
export interface TabActions {
  activate(doc: Doc): void;
  close(doc: Doc): void;
}

/** Refills `tabbar` with the tabs of `docs`, `active` marked `on`. */
export function renderTabRow(tabbar: HTMLElement, docs: readonly Doc[], active: Doc | null, actions: TabActions): void {
  // Refilling the row would scroll it back to its start.
  const scrolled = tabbar.scrollLeft;
  tabbar.replaceChildren(
    ...docs.map((doc) => {
      const closeButton = makeElement('button', {
        cls: 'tab-x',
        text: '×',
        attrs: { type: 'button', tabindex: '-1', 'aria-label': translate('Close'), 'aria-hidden': 'true', title: translate('Close') },
        on: {
          // The press must not activate the tab it is about to close.
          mousedown: (event) => event.stopPropagation(),
          click: () => actions.close(doc),
        },
      });
      return makeElement(
        'div',
        {
          cls: doc === active ? 'tab on' : 'tab',
          attrs: { title: visibleName(fullPathOf(doc)) },
          on: {
            mousedown: (event) => {
              if (event.button !== 0) return;
              // Keep the caret where activation puts it (the editor), not on the tab.
              event.preventDefault();
              actions.activate(doc);
            },
          },
        },
        makeElement('span', { cls: 'tab-name', text: tabLabel(doc), attrs: { role: 'tab', 'aria-selected': doc === active } }),
        closeButton,
      );
    }),
  );
  tabbar.scrollLeft = scrolled;
  const shown = active ? tabbar.children[docs.indexOf(active)] : undefined;
  if (shown instanceof HTMLElement) revealInRow(tabbar, shown);
}

/**
 * Rewrites the label of `doc`'s tab in place, for a change of its unsaved mark while the user
 * types (rebuilding the row would take nodes out of the page, which ends the text control's
 * typing step); false when the row does not show `docs` as they are.
 */
export function relabelTab(tabbar: HTMLElement, docs: readonly Doc[], doc: Doc): boolean {
  if (tabbar.children.length !== docs.length) return false;
  const name = tabbar.children[docs.indexOf(doc)]?.querySelector<HTMLElement>('.tab-name');
  if (!name) return false;
  setText(name, tabLabel(doc));
  return true;
}
