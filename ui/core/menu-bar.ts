// The menu bar: the seven menu names in the top bar, and the menu overlay that opens over
// them, driven by the keyboard (arrows, Tab, Home/End, Enter, Escape/F9/F10) or the mouse.
//
// Overlay life:
//   showMenu ──> flag set, top-bar names hidden ──> overlay added, rendered, drop-down focused
//     arrows/Tab/Home/End/Alt+letter/pointer moved ──> current menu or item changes ──> render again
//     Enter / press on an item ──────────────┐
//     Escape/F9/F10 / Alt alone / press outside ──> close(nothing)
//   close ──> flag cleared, names shown ──> overlay removed ──> focus to #app ──> answer

import { makeElement } from './dom';
import { menuAccessKeys, menuOfAccessKey, nameWithAccess } from './menu-access';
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
  /** For a toggle, whether it is on; absent for other commands. */
  checked?: boolean;
  run: () => void;
}

/** One menu of the model: its translated name and its entries. */
export interface Menu {
  name: string;
  items: MenuItem[];
  /** The access key (lower case), if the menu has one. */
  access?: string;
}

/** A command as the menus see it: a toggle tells whether it is on. */
export type MenuCommand = CommandInfo & { checked?: () => boolean };

/** Every chord of the keymap that holds Alt, for choosing access keys that do not clash. */
export function altChordsOf(commands: readonly CommandInfo[], keysFor: (id: string) => readonly string[]): Set<string> {
  return new Set(commands.flatMap((command) => keysFor(command.id)).filter((chord) => chord.startsWith('Alt+')));
}

/**
 * The menu model: the seven menus in order, each listing the commands of that menu in table
 * order with their first two chords; `run` is called with the chosen command's id.
 */
export function buildMenuModel(
  commands: readonly MenuCommand[],
  keysFor: (id: string) => readonly string[],
  run: (id: string) => void,
): Menu[] {
  const names = MENU_NAMES.map((menuName) => translate(menuName));
  const access = menuAccessKeys(names, MENU_NAMES, altChordsOf(commands, keysFor));
  return MENU_NAMES.map((menuName, index) => ({
    name: names[index]!,
    access: access[index]!,
    items: commands
      .filter((command) => command.menu === menuName)
      .map((command) => {
        const item: MenuItem = { title: command.title, keys: shortKeysText(keysFor(command.id)), run: () => run(command.id) };
        if (command.checked) item.checked = command.checked();
        return item;
      }),
  }));
}

/** The mark that stands in the menu bar for the names folded away in a narrow window. */
export const FOLD_MARK = '\u00BB';

/** The indexes of the menu names that the top bar has folded away (hidden), in order. */
export function foldedMenus(menuBarEl: HTMLElement): number[] {
  return [...menuBarEl.querySelectorAll<HTMLElement>('.mb')].flatMap((name, index) => (name.hidden ? [index] : []));
}

/**
 * Fills the top bar's menu element with the seven names (`span.mb`) and the fold mark
 * (`span.mb-fold`, hidden until the top bar folds names away); a mouse press on a name calls
 * `open` with its index, on the mark with the first folded one, and keeps the focus where it is.
 */
export function fillMenuBar(menuBarEl: HTMLElement, open: (index: number) => void): void {
  watchPointer();
  const press = (index: () => number) => (event: MouseEvent) => {
    event.preventDefault();
    open(index());
  };
  const moreTitle = translate('More');
  menuBarEl.replaceChildren(
    ...MENU_NAMES.map((name, index) =>
      makeElement('span', {
        cls: 'mb',
        text: translate(name),
        attrs: { role: 'menuitem', 'aria-haspopup': 'menu' },
        on: { mousedown: press(() => index) },
      }),
    ),
    makeElement('span', {
      cls: 'mb-fold',
      text: FOLD_MARK,
      attrs: { role: 'menuitem', 'aria-haspopup': 'menu', title: moreTitle, 'aria-label': moreTitle, hidden: '' },
      on: { mousedown: press(() => foldedMenus(menuBarEl)[0] ?? 0) },
    }),
  );
}

let menuOpen = false;

// Where the pointer was at the page's last two mouse moves, and whether the last one moved it.
const pointer = { x: NaN, y: NaN, moved: false };
let pointerWatched = false;
function watchPointer(): void {
  if (pointerWatched) return;
  pointerWatched = true;
  // Ahead of every element's own handler, so they see this move's answer.
  window.addEventListener(
    'mousemove',
    (event) => {
      pointer.moved = event.screenX !== pointer.x || event.screenY !== pointer.y;
      pointer.x = event.screenX;
      pointer.y = event.screenY;
    },
    true,
  );
}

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
  watchPointer();
  menuOpen = true;
  menuBarEl.style.visibility = 'hidden';
  let current = Math.max(0, Math.min(start, menus.length - 1));
  let item = 0;

  const nameBar = makeElement('div', { cls: 'menu-bar', attrs: { role: 'menubar' } });
  // The drop-down holds the focus inside the overlay: keys reach the overlay's handler from
  // it, and assistive technology follows its current item through aria-activedescendant. It is
  // in the Tab order because a long menu scrolls (Tab itself moves to the next menu).
  const drop = makeElement('div', { cls: 'menu-drop', attrs: { role: 'menu', tabindex: '0' } });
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

  // The names the top bar has folded away share one place, after the shown names: the fold
  // mark, or the name of the folded menu that is current.
  const folded = new Set(foldedMenus(menuBarEl));
  const nameChip = (on: boolean, content: readonly (string | Node)[], choose: number): HTMLElement =>
    makeElement(
      'span',
      {
        cls: on ? 'menu-name on' : 'menu-name',
        attrs: { role: 'menuitem', 'aria-haspopup': 'menu', 'aria-expanded': on },
        on: {
          mousedown: (event) => {
            // The names are rebuilt at once; the overlay must not take the press for one outside.
            event.preventDefault();
            event.stopPropagation();
            selectMenu(choose);
            render();
          },
        },
      },
      ...content,
    );
  const nameOf = (index: number): HTMLElement => nameChip(index === current, nameWithAccess(menus[index]!.name, menus[index]!.access ?? ''), index);

  function render(): void {
    const names = menus.flatMap((_, index) => (folded.has(index) ? [] : [nameOf(index)]));
    if (folded.size > 0) {
      const first = Math.min(...folded);
      names.push(folded.has(current) ? nameOf(current) : nameChip(false, [FOLD_MARK], first));
    }
    nameBar.replaceChildren(...names);
    drop.setAttribute('aria-label', menus[current]!.name);
    // A menu with toggles keeps a column for their check marks, so that the titles align.
    const hasToggles = items().some((entry) => entry.checked !== undefined);
    drop.replaceChildren(
      ...items().map((entry, index) =>
        makeElement(
          'div',
          {
            cls: index === item ? 'menu-item on' : 'menu-item',
            attrs:
              entry.checked === undefined
                ? { id: itemId(index), role: 'menuitem' }
                : { id: itemId(index), role: 'menuitemcheckbox', 'aria-checked': String(entry.checked) },
            on: {
              mousedown: (event) => {
                event.preventDefault();
                close(entry);
              },
              mousemove: () => pointerMoved(index),
            },
          },
          hasToggles ? makeElement('span', { cls: 'mi-check', text: entry.checked ? '\u2713' : '', attrs: { 'aria-hidden': 'true' } }) : null,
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

  // Only a pointer that really moved takes the highlight: the web view also sends mouse events
  // to a resting pointer when the rows change or scroll under it, and those must not undo a
  // choice made with the arrow keys.
  function pointerMoved(index: number): void {
    if (pointer.moved && index !== item) highlight(index);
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
    Object.assign(nameBar.style, {
      position: 'absolute',
      left: `${bar.left / scale}px`,
      top: `${bar.top / scale}px`,
      height: `${bar.height / scale}px`,
      padding: '0',
    });
    // A folded menu's name is wider than the mark it stands in for; where it would run past
    // the window, the names before it give way, the first ones first.
    const room = overlay.getBoundingClientRect();
    const end = room.right - DROP_MIN_LEFT * scale;
    for (const chip of nameBar.children) {
      if (room.width === 0 || nameBar.getBoundingClientRect().right <= end + 0.5) break;
      if (chip instanceof HTMLElement && !chip.classList.contains('on')) chip.hidden = true;
    }
    const name = nameBar.querySelector('.menu-name.on')?.getBoundingClientRect() ?? null;
    const spot = dropPlace(name, bar.bottom, drop.offsetWidth, { width: overlay.clientWidth, height: overlay.clientHeight, scale }, DROP_GAP, DROP_MIN_LEFT);
    drop.style.left = `${spot.left}px`;
    drop.style.top = `${spot.top}px`;
    drop.style.maxHeight = `${spot.maxHeight}px`;
    const row = drop.children[item];
    if (row instanceof HTMLElement) row.scrollIntoView?.({ block: 'nearest' });
  }

  // Alt pressed and let go with no other key between closes the menu, as it opens it.
  let altAlone = false;
  overlay.addEventListener('keyup', (event) => {
    event.stopPropagation();
    if (event.key === 'Alt' && altAlone) {
      event.preventDefault();
      close(null);
    }
    altAlone = false;
  });
  overlay.addEventListener('keydown', (event) => {
    // The page's key handler must never see a key meant for the open menu.
    event.stopPropagation();
    altAlone = event.key === 'Alt' && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    const count = items().length;
    if (event.altKey && !event.ctrlKey && !event.metaKey && event.key !== 'Alt') {
      const named = menuOfAccessKey(
        menus.map((menu) => menu.access ?? ''),
        event,
      );
      if (named >= 0) {
        event.preventDefault();
        selectMenu(named);
        render();
        return;
      }
    }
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
