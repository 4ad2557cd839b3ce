// The filterable list picker: a dialog with a filter field over a list of rows, driven by
// the keyboard (Up/Down, Page Up/Down, Ctrl+Home/End, Enter) or the mouse. With `stayOpen`
// a click only highlights, so callers can preview each row live (skins, languages) and the
// user confirms with OK, Enter or a double click.

import { showDialog } from './dialog-core';
import { isTextField } from './dialog-focus';
import { makeElement } from './dom';
import { translate } from './i18n';

/** One row of a picker. */
export interface PickItem<T> {
  label: string;
  hint?: string;
  /** Markup drawn before the label, for example a flag. */
  icon?: string;
  value: T;
}

/** What a key hook can do with the open picker. */
export interface PickerHandle<T> {
  /** The full item list. */
  readonly items: readonly PickItem<T>[];
  /** Replaces the items and filters again; without `keepPosition` the first row is highlighted. */
  setItems(items: readonly PickItem<T>[], keepPosition?: boolean): void;
  /** The highlighted item among the visible rows, if any. */
  current(): PickItem<T> | undefined;
  /** Ends the picker with `value`; null ends it as a cancel. */
  close(value: T | null): void;
}

/** Options of `pickList`; every field is optional. */
export interface PickListOptions<T> {
  /** Index of the row highlighted first. */
  start?: number;
  /** Hint of the filter field; the translation of "Type to filter..." by default. */
  placeholder?: string;
  /** Hide the filter field. */
  noFilter?: boolean;
  /** A dim help line under the list. */
  help?: string;
  /** Keep the picker open on a click and confirm with these buttons instead. */
  stayOpen?: { ok: string; cancel: string };
  /** Called with the highlighted item after every render. */
  onHighlight?: (item: PickItem<T>) => void;
  /** Offered every key the picker does not use itself; true marks it handled. */
  onKey?: (event: KeyboardEvent, picker: PickerHandle<T>) => boolean;
  /** Called when the picker ends without a choice. */
  onCancel?: () => void;
}

/** How far Page Up and Page Down move the highlight. */
const PAGE_ROWS = 8;

/** The items whose "label hint" text contains the trimmed, lowered filter, in list order. */
export function filterItems<T>(items: readonly PickItem<T>[], filter: string): PickItem<T>[] {
  const needle = filter.trim().toLowerCase();
  if (!needle) return [...items];
  return items.filter((item) => `${item.label} ${item.hint ?? ''}`.toLowerCase().includes(needle));
}

// Scrolls `row` into view inside `list` with the least movement.
function revealRow(list: HTMLElement, row: HTMLElement): void {
  const top = row.offsetTop;
  const bottom = top + row.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
}

// The stay-open OK button's value: stands for "whatever row is highlighted when it ends".
const HIGHLIGHTED = Symbol('highlighted row');

// How long after a click that chose a row its double click's second click is ignored.
const SECOND_CLICK_MS = 700;

// Drops the rest of a double click (the events that count two or more clicks), until a new
// click starts or a moment has passed.
function swallowSecondClick(): void {
  const types = ['mousedown', 'mouseup', 'click', 'dblclick'] as const;
  const stop = (): void => {
    for (const type of types) window.removeEventListener(type, drop, true);
  };
  const drop = (event: MouseEvent): void => {
    if (event.detail < 2) {
      stop();
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  for (const type of types) window.addEventListener(type, drop, true);
  setTimeout(stop, SECOND_CLICK_MS);
}

// Numbers the pickers, so that the ids of their rows are unique even when two are open.
let pickerCount = 0;

/**
 * Shows `items` in a filterable list titled `title` and completes with the chosen item's
 * value, or null when the picker ends without a choice (after calling `onCancel`).
 */
export async function pickList<T>(title: string, items: readonly PickItem<T>[], options: PickListOptions<T> = {}): Promise<T | null> {
  let allItems: readonly PickItem<T>[] = items;
  let visible: PickItem<T>[] = [...items];
  let highlight = Math.max(0, Math.min(options.start ?? 0, visible.length - 1));
  let chosen: { value: T } | null = null;
  const listId = `pick-list-${++pickerCount}`;

  // The filter field drives the list as a combo box: assistive technology follows the
  // highlighted row through `aria-activedescendant` while the focus stays in the field.
  const filterField = options.noFilter
    ? null
    : makeElement('input', {
        cls: 'input pick-in',
        attrs: {
          type: 'text',
          placeholder: options.placeholder ?? translate('Type to filter...'),
          spellcheck: 'false',
          autocomplete: 'off',
          role: 'combobox',
          'aria-label': title,
          'aria-controls': listId,
          'aria-expanded': 'true',
          'aria-autocomplete': 'list',
        },
        on: {
          input: () => {
            highlight = 0;
            applyFilter();
          },
        },
      });
  const list = makeElement('div', {
    cls: 'pick-list',
    // In the Tab order like any scrolling region, so that keys reach it; the picker's keys
    // work the same there as in the filter field.
    attrs: { id: listId, role: 'listbox', 'aria-label': title, tabindex: '0' },
    on: {
      // Clicking a row must not take the focus from the filter field.
      mousedown: (event) => event.preventDefault(),
      click: (event) => {
        const index = rowIndex(event);
        if (index === null) return;
        highlight = index;
        // The second click of a double click chooses. It is read from the click's count,
        // since the rows drawn again after the first click get no double-click event.
        if (options.stayOpen && event.detail >= 2) choose(visible[index]!);
        else if (options.stayOpen) render();
        else {
          // The first click of a double click already chose; the second must not land on
          // whatever the closed picker uncovers.
          swallowSecondClick();
          choose(visible[index]!);
        }
      },
    },
  });
  const emptyNote = makeElement('div', { cls: 'muted pick-empty', text: translate('Nothing matches.'), attrs: { role: 'status' } });
  const body = makeElement(
    'div',
    { cls: 'picker' },
    filterField,
    list,
    options.help ? makeElement('div', { cls: 'muted pick-help', text: options.help }) : null,
  );

  function rowIndex(event: Event): number | null {
    const row = event.target instanceof Element ? event.target.closest<HTMLElement>('.pick-row') : null;
    const index = row ? Number(row.dataset.index) : NaN;
    return Number.isInteger(index) && index >= 0 && index < visible.length ? index : null;
  }

  function choose(item: PickItem<T>): void {
    chosen = { value: item.value };
    dialog.close(item.value);
  }

  function applyFilter(): void {
    visible = filterItems(allItems, filterField?.value ?? '');
    highlight = Math.max(0, Math.min(highlight, visible.length - 1));
    render();
  }

  function render(): void {
    const rows = visible.map((item, index) =>
      makeElement(
        'div',
        {
          cls: index === highlight ? 'pick-row on' : 'pick-row',
          attrs: { id: `${listId}-${index}`, role: 'option', 'aria-selected': index === highlight, 'data-index': index },
        },
        item.icon ? makeElement('span', { cls: 'pick-icon', html: item.icon }) : null,
        makeElement('span', { cls: 'pick-label', text: item.label }),
        item.hint ? makeElement('span', { cls: 'pick-hint', text: item.hint }) : null,
      ),
    );
    list.replaceChildren(...rows);
    // The note stands under the empty list rather than in it: a list box holds options only.
    if (rows.length === 0) list.after(emptyNote);
    else emptyNote.remove();
    const current = rows[highlight];
    if (current) revealRow(list, current);
    for (const owner of [filterField, list]) {
      if (current) owner?.setAttribute('aria-activedescendant', current.id);
      else owner?.removeAttribute('aria-activedescendant');
    }
    const item = visible[highlight];
    if (item) options.onHighlight?.(item);
  }

  const handle: PickerHandle<T> = {
    get items() {
      return allItems;
    },
    setItems(next, keepPosition = true) {
      allItems = next;
      if (!keepPosition) highlight = 0;
      applyFilter();
    },
    current: () => visible[highlight],
    close(value) {
      if (value !== null) chosen = { value };
      dialog.close(value);
    },
  };

  function move(to: number): boolean {
    if (visible.length > 0) {
      highlight = to;
      render();
    }
    return true;
  }

  function pickerKeys(event: KeyboardEvent): boolean {
    const last = visible.length - 1;
    switch (event.key) {
      case 'ArrowDown':
        return move(highlight >= last ? 0 : highlight + 1);
      case 'ArrowUp':
        return move(highlight <= 0 ? last : highlight - 1);
      case 'PageDown':
        return move(Math.min(highlight + PAGE_ROWS, last));
      case 'PageUp':
        return move(Math.max(highlight - PAGE_ROWS, 0));
      case 'Home':
      case 'End':
        // Without Ctrl these keys belong to the filter field.
        if (!event.ctrlKey) break;
        return move(event.key === 'Home' ? 0 : last);
      case 'Enter': {
        // A focused button (OK, Cancel, the cross) keeps its own meaning for Enter.
        if (document.activeElement instanceof HTMLButtonElement || event.isComposing) return false;
        const item = visible[highlight];
        if (item) choose(item);
        return true;
      }
      case 'Escape':
        return false;
    }
    if (options.onKey?.(event, handle) === true) return true;
    // A character typed while the focus is elsewhere in the picker (its title was clicked)
    // goes to the filter field.
    if (filterField && Array.from(event.key).length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey && !isTextField(document.activeElement)) {
      filterField.focus();
    }
    return false;
  }

  const dialog = showDialog<T | typeof HIGHLIGHTED>(title, body, {
    cls: 'picker-dlg',
    closeX: options.stayOpen !== undefined,
    buttons: options.stayOpen
      ? [
          { label: options.stayOpen.ok, value: HIGHLIGHTED, primary: true },
          { label: options.stayOpen.cancel, value: null },
        ]
      : [],
    keys: pickerKeys,
    // Without a filter field the list itself holds the focus (inside the dialog, so the list
    // keys still work), and assistive technology follows its highlighted row.
    focus: () => filterField ?? list,
  });
  render();

  const result = await dialog;
  if (result === HIGHLIGHTED) {
    const item = visible[highlight];
    if (item) return item.value;
  } else if (chosen !== null) {
    return (chosen as { value: T }).value;
  }
  options.onCancel?.();
  return null;
}
