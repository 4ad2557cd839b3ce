// The menu bar: the seven menu names in the top bar, and the menu overlay that opens over
// them, driven by the keyboard (arrows, Tab, Home/End, Enter, Escape/F9/F10) or the mouse.
//
// Overlay life:
//   showMenu ──> flag set, top-bar names hidden ──> overlay added, rendered, drop-down focused
//     arrows/Tab/Home/End/hover ──> current menu or item changes ──> render again
//     Enter / press on an item ──────────────┐
//     Escape/F9/F10 / press outside ──> close(nothing)
//   close ──> flag cleared, names shown ──> overlay removed ──> focus to #app ──> answer

import { makeElement } from './dom';
import { dropPlace, screenScale } from './menu-placement';
import { shortKeysText, type CommandInfo } from './keymap';
import { translate } from './i18n';

/** The English names of the menus, in menu-bar order. */
export const MENU_NAMES = ['Files', 'Edit', 'Search', 'View', 'Language', 'Config', 'Help'] as const;

/** One entry of an open menu. */
export interface MenuItem {
  title: string;
  /** The chords shown beside the title ("" for none). */
  keys: string;
  run: () => void;
}

/** One menu of the model: its translated name and its entries. */
export interface Menu {
  name: string;
  items: MenuItem[];
}

/**
 * The menu model: the seven menus in order, each listing the commands of that menu in table
 * order with their first two chords; `run` is called with the chosen command's id.
 */
export function buildMenuModel(
  commands: readonly CommandInfo[],
  keysFor: (id: string) => readonly string[],
  run: (id: string) => void,
): Menu[] {
  return MENU_NAMES.map((menuName) => ({
    name: translate(menuName),
    items: commands
      .filter((command) => command.menu === menuName)
      .map((command) => ({ title: command.title, keys: shortKeysText(keysFor(command.id)), run: () => run(command.id) })),
  }));
}

/**
 * Fills the top bar's menu element with the seven names (`span.mb`); a mouse press on a name
 * calls `open` with its index and keeps the focus where it is.
 */
export function fillMenuBar(menuBarEl: HTMLElement, open: (index: number) => void): void {
  menuBarEl.replaceChildren(
    ...MENU_NAMES.map((name, index) =>
      makeElement('span', {
        cls: 'mb',
        text: translate(name),
        attrs: { role: 'menuitem', 'aria-haspopup': 'menu' },
        on: {
          mousedown: (event) => {
            event.preventDefault();
            open(index);
          },
        },
      }),
    ),
  );
}

let menuOpen = false;

/** True exactly while the menu overlay is on the page. */
export function isMenuOpen(): boolean {
  return menuOpen;
}

// The drop-down keeps this far from the window's left edge, and this far below the names.
const DROP_MIN_LEFT = 8;
const DROP_GAP = 6;

// One menu is open at a time, so the ids of its items need no further mark.
const itemId = (index: number): string => `menu-item-${index}`;

/**
 * Shows the menu overlay over `menuBarEl` with menu `start` current (at most the last) and
 * answers the chosen item, or null when the overlay closes without a choice. One at a time:
 * while one is open, another call answers null at once.
 */
export function showMenu(menus: readonly Menu[], menuBarEl: HTMLElement, start = 0): Promise<MenuItem | null> {
  if (menuOpen || menus.length === 0) return Promise.resolve(null);
  menuOpen = true;
  menuBarEl.style.visibility = 'hidden';
  let current = Math.max(0, Math.min(start, menus.length - 1));
  let item = 0;

  const nameBar = makeElement('div', { cls: 'menu-bar', attrs: { role: 'menubar' } });
  // The drop-down holds the focus inside the overlay: keys reach the overlay's handler from
  // it, and assistive technology follows its current item through aria-activedescendant.
  const drop = makeElement('div', { cls: 'menu-drop', attrs: { role: 'menu', tabindex: '-1' } });
  const overlay = makeElement('div', { cls: 'menu-overlay', attrs: { tabindex: '-1' } }, nameBar, drop);

  let answer!: (value: MenuItem | null) => void;
  const result = new Promise<MenuItem | null>((resolve) => (answer = resolve));
  let closed = false;
  const close = (chosen: MenuItem | null): void => {
    if (closed) return;
    closed = true;
    menuOpen = false;
    menuBarEl.style.visibility = '';
    overlay.remove();
    document.getElementById('app')?.focus();
    answer(chosen);
  };

  const items = (): MenuItem[] => menus[current]!.items;
  const selectMenu = (index: number): void => {
    current = (index + menus.length) % menus.length;
    item = 0;
  };

  function render(): void {
    nameBar.replaceChildren(
      ...menus.map((menu, index) =>
        makeElement('span', {
          cls: index === current ? 'menu-name on' : 'menu-name',
          text: menu.name,
          attrs: { role: 'menuitem', 'aria-haspopup': 'menu', 'aria-expanded': index === current },
          on: {
            mousedown: (event) => {
              // The names are rebuilt at once; the overlay must not take the press for one outside.
              event.preventDefault();
              event.stopPropagation();
              selectMenu(index);
              render();
            },
          },
        }),
      ),
    );
    drop.setAttribute('aria-label', menus[current]!.name);
    drop.replaceChildren(
      ...items().map((entry, index) =>
        makeElement(
          'div',
          {
            cls: index === item ? 'menu-item on' : 'menu-item',
            attrs: { id: itemId(index), role: 'menuitem' },
            on: {
              mousedown: (event) => {
                event.preventDefault();
                close(entry);
              },
              mouseenter: () => highlight(index),
            },
          },
          makeElement('span', { cls: 'mi-title', text: entry.title }),
          makeElement('span', { cls: 'mi-keys', text: entry.keys }),
        ),
      ),
    );
    markCurrent();
    place();
  }

  function markCurrent(): void {
    if (items().length > 0) drop.setAttribute('aria-activedescendant', itemId(item));
    else drop.removeAttribute('aria-activedescendant');
  }

  // Hovering moves only the highlight; the rows are not rebuilt under the mouse.
  function highlight(index: number): void {
    item = index;
    drop.querySelectorAll('.menu-item').forEach((row, i) => row.classList.toggle('on', i === index));
    markCurrent();
  }

  function place(): void {
    const bar = menuBarEl.getBoundingClientRect();
    const scale = screenScale(overlay);
    // Names folded onto two rows in the top bar take two rows here too.
    const tops = new Set([...menuBarEl.children].map((child) => Math.round(child.getBoundingClientRect().top)));
    const wraps = tops.size > 1;
    Object.assign(nameBar.style, {
      position: 'absolute',
      left: `${bar.left / scale}px`,
      top: `${bar.top / scale}px`,
      width: wraps ? `${bar.width / scale}px` : '',
      height: `${bar.height / scale}px`,
      padding: '0',
    });
    nameBar.classList.toggle('wraps', wraps);
    const name = nameBar.children[current]?.getBoundingClientRect() ?? null;
    const spot = dropPlace(name, bar.bottom, drop.offsetWidth, { width: overlay.clientWidth, height: overlay.clientHeight, scale }, DROP_GAP, DROP_MIN_LEFT);
    drop.style.left = `${spot.left}px`;
    drop.style.top = `${spot.top}px`;
    drop.style.maxHeight = `${spot.maxHeight}px`;
    const row = drop.children[item];
    if (row instanceof HTMLElement) row.scrollIntoView?.({ block: 'nearest' });
  }

  overlay.addEventListener('keydown', (event) => {
    // The page's key handler must never see a key meant for the open menu.
    event.stopPropagation();
    const count = items().length;
    switch (event.key) {
      case 'ArrowDown':
        item = count > 0 ? (item + 1) % count : 0;
        break;
      case 'ArrowUp':
        item = count > 0 ? (item - 1 + count) % count : 0;
        break;
      case 'ArrowRight':
        selectMenu(current + 1);
        break;
      case 'ArrowLeft':
        selectMenu(current - 1);
        break;
      case 'Tab':
        selectMenu(current + (event.shiftKey ? -1 : 1));
        break;
      case 'Home':
        item = 0;
        break;
      case 'End':
        item = Math.max(0, count - 1);
        break;
      case 'Enter':
        event.preventDefault();
        close(items()[item] ?? null);
        return;
      case 'Escape':
      case 'F9':
      case 'F10':
        event.preventDefault();
        close(null);
        return;
      default:
        // Other function keys would reach the web view (F5 reloads, F12 opens tools).
        if (/^F\d{1,2}$/.test(event.key)) event.preventDefault();
        return;
    }
    event.preventDefault();
    render();
  });
  overlay.addEventListener('mousedown', (event) => {
    if (event.target instanceof Node && (nameBar.contains(event.target) || drop.contains(event.target))) return;
    event.preventDefault();
    close(null);
  });

  document.body.append(overlay);
  render();
  drop.focus();
  return result;
}
