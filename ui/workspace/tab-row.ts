// The tab row when it holds more tabs than fit: it scrolls sideways (the mouse wheel turns
// it too), keeps the shown tab in view, and ends in a button that lists every open tab.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';

/** Scrolls `row` sideways as little as needed to show all of `tab`. */
export function revealInRow(row: HTMLElement, tab: HTMLElement): void {
  const box = row.getBoundingClientRect();
  const rect = tab.getBoundingClientRect();
  if (box.width === 0) return;
  // The row's own padding stays visible on either side of the tab.
  const style = getComputedStyle(row);
  const left = box.left + (parseFloat(style.paddingLeft) || 0);
  const right = box.right - (parseFloat(style.paddingRight) || 0);
  if (rect.left < left) row.scrollLeft -= left - rect.left;
  else if (rect.right > right) row.scrollLeft += Math.min(rect.right - right, rect.left - left);
}

// An upright wheel turns the row sideways; a sideways one (touchpads) works as it is.
function turnRow(row: HTMLElement, event: WheelEvent): void {
  if (event.ctrlKey || row.scrollWidth <= row.clientWidth) return;
  const delta = Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
  if (delta === 0) return;
  // A notched wheel reports lines; a line is taken as a short tab's width.
  const scale = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? row.clientWidth : 1;
  event.preventDefault();
  row.scrollLeft += delta * scale;
}

/**
 * Puts `tabbar` in a strip with the list button after it (the row stays a pure tab list),
 * in the tab row's place on the page; answers the strip and the button.
 */
export function buildTabStrip(tabbar: HTMLElement, listTabs: () => void): { strip: HTMLElement; button: HTMLButtonElement } {
  tabbar.addEventListener('wheel', (event) => turnRow(tabbar, event), { passive: false });
  const label = translate('List open tabs');
  const button = makeElement('button', {
    cls: 'tab-list-btn',
    text: '\u25BE',
    attrs: { type: 'button', tabindex: '-1', title: label, 'aria-label': label },
    on: {
      // The caret stays in the editor.
      mousedown: (event) => event.preventDefault(),
      click: () => listTabs(),
    },
  });
  const strip = makeElement('div', { cls: 'tab-strip' });
  tabbar.replaceWith(strip);
  strip.append(tabbar, button);
  return { strip, button };
}
