// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buildMenuModel, fillMenuBar, FOLD_MARK, isMenuOpen, showMenu, type Menu } from './menu-bar';

function key(target: Element, keyName: string, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key: keyName, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

const item = (title: string) => ({ title, keys: '', run: vi.fn() });
const menus: Menu[] = [
  { name: 'Files', items: [item('New'), item('Close tab'), item('Quit')] },
  { name: 'Edit', items: [item('Undo'), item('Redo')] },
  { name: 'Search', items: [] },
  { name: 'View', items: [item('Word wrap')] },
];

let menuBarEl: HTMLElement;
let root: HTMLElement;

beforeEach(() => {
  root = document.createElement('div');
  root.id = 'app';
  root.tabIndex = -1;
  menuBarEl = document.createElement('div');
  menuBarEl.className = 'topmenu';
  root.append(menuBarEl);
  document.body.append(root);
});

afterEach(() => {
  // Leave no overlay open for the next case.
  const overlay = document.querySelector('.menu-overlay');
  if (overlay) key(overlay, 'Escape');
  document.body.replaceChildren();
});

const overlay = () => document.querySelector('.menu-overlay')!;
const currentName = () => document.querySelector('.menu-name.on')?.textContent;
const currentItem = () => document.querySelector('.menu-item.on .mi-title')?.textContent;

describe('the menu overlay', () => {
  it('opens at the start menu with its first item, focused, hiding the top-bar names', () => {
    void showMenu(menus, menuBarEl, 1);
    expect(isMenuOpen()).toBe(true);
    const drop = overlay().querySelector('.menu-drop')!;
    expect(document.activeElement).toBe(drop);
    const current = () => document.getElementById(drop.getAttribute('aria-activedescendant')!)?.querySelector('.mi-title')?.textContent;
    expect(menuBarEl.style.visibility).toBe('hidden');
    expect(currentName()).toBe('Edit');
    expect(currentItem()).toBe('Undo');
    expect(drop.getAttribute('role')).toBe('menu');
    // Assistive technology follows the current item.
    expect(current()).toBe('Undo');
    drop.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true }));
    expect(current()).toBe('Redo');
  });

  it('clamps a start index past the last menu to the last menu', () => {
    void showMenu(menus, menuBarEl, 99);
    expect(currentName()).toBe('View');
  });

  it.each<[string, string[], string, string | undefined]>([
    ['Right three times reaches View', ['ArrowRight', 'ArrowRight', 'ArrowRight'], 'View', 'Word wrap'],
    ['Right from the last menu wraps to the first', ['End', 'ArrowLeft', 'ArrowRight'], 'Files', 'New'],
    ['Left from the first menu wraps to the last', ['ArrowLeft'], 'View', 'Word wrap'],
    ['Down after the last item wraps to the first', ['ArrowDown', 'ArrowDown', 'ArrowDown'], 'Files', 'New'],
    ['Up from the first item wraps to the last', ['ArrowUp'], 'Files', 'Quit'],
    ['End and Home go to the last and first item', ['End', 'Home', 'ArrowDown'], 'Files', 'Close tab'],
    ['Tab moves like Right', ['Tab'], 'Edit', 'Undo'],
    ['an empty menu has no current item', ['ArrowRight', 'ArrowRight', 'ArrowDown'], 'Search', undefined],
  ])('%s', (_case, keys, name, title) => {
    void showMenu(menus, menuBarEl, 0);
    for (const keyName of keys) key(overlay(), keyName);
    expect(currentName()).toBe(name);
    expect(currentItem()).toBe(title);
  });

  it('moves like Left with Shift+Tab', () => {
    void showMenu(menus, menuBarEl, 1);
    key(overlay(), 'Tab', { shiftKey: true });
    expect(currentName()).toBe('Files');
  });

  it('answers the current item on Enter and gives the focus to the page root', async () => {
    const answer = showMenu(menus, menuBarEl, 0);
    key(overlay(), 'ArrowDown');
    key(overlay(), 'Enter');
    expect((await answer)?.title).toBe('Close tab');
    expect(isMenuOpen()).toBe(false);
    expect(document.querySelector('.menu-overlay')).toBeNull();
    expect(menuBarEl.style.visibility).toBe('');
    expect(document.activeElement).toBe(root);
  });

  it.each(['Escape', 'F9', 'F10'])('closes with nothing on %s', async (keyName) => {
    const answer = showMenu(menus, menuBarEl, 0);
    const event = key(overlay(), keyName);
    expect(await answer).toBeNull();
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(root);
  });

  it('swallows other function keys but leaves ordinary keys alone', () => {
    void showMenu(menus, menuBarEl, 0);
    expect(key(overlay(), 'F5').defaultPrevented).toBe(true);
    expect(key(overlay(), 'q').defaultPrevented).toBe(false);
    expect(isMenuOpen()).toBe(true);
  });

  it('keeps its keys from the page behind it', () => {
    const pageHandler = vi.fn();
    document.addEventListener('keydown', pageHandler);
    void showMenu(menus, menuBarEl, 0);
    key(overlay(), 'ArrowDown');
    document.removeEventListener('keydown', pageHandler);
    expect(pageHandler).not.toHaveBeenCalled();
  });

  it('answers an item pressed with the mouse, and nothing for a press outside the menus', async () => {
    const first = showMenu(menus, menuBarEl, 1);
    const redo = overlay().querySelectorAll('.menu-item')[1]!;
    redo.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect((await first)?.title).toBe('Redo');

    const second = showMenu(menus, menuBarEl, 0);
    overlay().dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect(await second).toBeNull();
  });

  it('makes a pressed name current and a hovered item the highlighted one', () => {
    void showMenu(menus, menuBarEl, 0);
    overlay().querySelectorAll('.menu-name')[3]!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect(currentName()).toBe('View');
    void showMenu(menus, menuBarEl, 0); // a second overlay is refused while one is open
    expect(document.querySelectorAll('.menu-overlay')).toHaveLength(1);
    overlay().querySelectorAll('.menu-name')[0]!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    const move = (row: number, x: number) =>
      overlay().querySelectorAll('.menu-item')[row]!.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, screenX: x, screenY: 50 }));
    move(0, 10);
    move(1, 12);
    expect(currentItem()).toBe('Close tab');
  });

  // The web view sends mouse events to a resting pointer when rows change under it.
  it('keeps the arrow keys\' item while the pointer rests over another row', () => {
    void showMenu(menus, menuBarEl, 0);
    const rows = () => overlay().querySelectorAll('.menu-item');
    rows()[0]!.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, screenX: 10, screenY: 50 }));
    key(overlay().querySelector('.menu-drop')!, 'ArrowDown');
    key(overlay().querySelector('.menu-drop')!, 'ArrowDown');
    rows()[0]!.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, screenX: 10, screenY: 50 }));
    rows()[0]!.dispatchEvent(new MouseEvent('mouseover', { bubbles: true, screenX: 10, screenY: 50 }));
    expect(currentItem()).toBe('Quit');
    rows()[0]!.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, screenX: 11, screenY: 50 }));
    expect(currentItem()).toBe('New');
  });

  it('keeps the drop-down at least 8 pixels from the left edge', () => {
    void showMenu(menus, menuBarEl, 0);
    expect((overlay().querySelector('.menu-drop') as HTMLElement).style.left).toBe('8px');
  });
});

describe('the menu overlay with names folded away by a narrow top bar', () => {
  const seven: Menu[] = ['Files', 'Edit', 'Search', 'View', 'Language', 'Config', 'Help'].map((name) => ({ name, items: [item(`${name} item`)] }));
  const names = () => [...overlay().querySelectorAll('.menu-name')].filter((name) => !(name as HTMLElement).hidden).map((name) => name.textContent);
  const press = (el: Element) => el.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));

  // The top bar folds the last two names: Config and Help.
  beforeEach(() => {
    fillMenuBar(menuBarEl, vi.fn());
    [...menuBarEl.querySelectorAll<HTMLElement>('.mb')].slice(5).forEach((name) => (name.hidden = true));
  });

  it('shows the folded menus in one place after the others: the mark, or the current one by name', () => {
    void showMenu(seven, menuBarEl, 4);
    expect(names()).toEqual(['Files', 'Edit', 'Search', 'View', 'Language', FOLD_MARK]);
    key(overlay(), 'ArrowRight');
    expect(names()).toEqual(['Files', 'Edit', 'Search', 'View', 'Language', 'Config']);
    expect(currentName()).toBe('Config');
    expect(currentItem()).toBe('Config item');
    key(overlay(), 'ArrowRight');
    expect(names()).toEqual(['Files', 'Edit', 'Search', 'View', 'Language', 'Help']);
    key(overlay(), 'ArrowRight');
    expect(currentName()).toBe('Files');
    expect(names().at(-1)).toBe(FOLD_MARK);
  });

  it('opens the first folded menu from the mark, in the overlay and in the top bar', () => {
    void showMenu(seven, menuBarEl, 0);
    press([...overlay().querySelectorAll('.menu-name')].at(-1)!);
    expect(currentName()).toBe('Config');

    const open = vi.fn();
    fillMenuBar(menuBarEl, open);
    menuBarEl.querySelectorAll<HTMLElement>('.mb')[3]!.hidden = true;
    press(menuBarEl.querySelector('.mb-fold')!);
    expect(open).toHaveBeenCalledWith(3);
  });
});

describe('the menu bar and model', () => {
  it('fills the top bar with the seven names, each opening its own index', () => {
    const open = vi.fn();
    fillMenuBar(menuBarEl, open);
    const names = [...menuBarEl.querySelectorAll('span.mb')];
    expect(names.map((name) => name.textContent)).toEqual(['Files', 'Edit', 'Search', 'View', 'Language', 'Config', 'Help']);
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    names[2]!.dispatchEvent(press);
    expect(open).toHaveBeenCalledWith(2);
    expect(press.defaultPrevented).toBe(true);
  });

  it('lists each menu\'s commands in table order with at most two chords and leaves out menu-less ones', () => {
    const run = vi.fn();
    const commands = [
      { id: 'zoom.in', title: 'Zoom in', menu: 'View', keys: [] },
      { id: 'file.new', title: 'New', menu: 'Files', keys: [] },
      { id: 'menu', title: 'Open menu', menu: '', keys: [] },
      { id: 'view.wrap', title: 'Word wrap', menu: 'View', keys: [] },
    ];
    const keys: Record<string, string[]> = { 'zoom.in': ['Ctrl+=', 'Ctrl++', 'Ctrl+Shift++'], 'menu': ['F9'] };
    const model = buildMenuModel(commands, (id) => keys[id] ?? [], run);
    expect(model.map((menu) => menu.items.length)).toEqual([1, 0, 0, 2, 0, 0, 0]);
    expect(model[3]!.items.map((entry) => [entry.title, entry.keys])).toEqual([
      ['Zoom in', 'Ctrl+= / Ctrl++'],
      ['Word wrap', ''],
    ]);
    model[3]!.items[1]!.run();
    expect(run).toHaveBeenCalledWith('view.wrap');
  });

  it('shows a toggle\'s state as a checked menu item and gives each menu an access key clear of Alt chords', () => {
    let wrap = true;
    const commands = [
      { id: 'view.wrap', title: 'Word wrap', menu: 'View', keys: [], checked: () => wrap },
      { id: 'skin', title: 'Choose skin', menu: 'Config', keys: ['Alt+S'] },
      { id: 'zoom.in', title: 'Zoom in', menu: 'View', keys: [] },
    ];
    const model = () => buildMenuModel(commands, (id) => (id === 'skin' ? ['Alt+S'] : []), vi.fn());
    expect(model()[3]!.items.map((entry) => entry.checked)).toEqual([true, undefined]);
    expect(model().map((menu) => menu.access)).toEqual(['f', 'e', 'a', 'v', 'l', 'c', 'h']);
    void showMenu(model(), menuBarEl, 3);
    const rows = [...document.querySelectorAll('.menu-item')];
    expect(rows.map((row) => [row.getAttribute('role'), row.getAttribute('aria-checked'), row.querySelector('.mi-check')?.textContent])).toEqual([
      ['menuitemcheckbox', 'true', '\u2713'],
      ['menuitem', null, ''],
    ]);
    key(overlay(), 'Escape');
    wrap = false;
    void showMenu(model(), menuBarEl, 3);
    expect(document.querySelector('.menu-item')!.getAttribute('aria-checked')).toBe('false');
    // Alt with another menu's letter moves there; Alt alone closes.
    key(overlay().querySelector('.menu-drop')!, 'h', { altKey: true, code: 'KeyH' });
    expect(currentName()).toBe('Help');
    key(overlay().querySelector('.menu-drop')!, 'Alt', { altKey: true });
    overlay().querySelector('.menu-drop')!.dispatchEvent(new KeyboardEvent('keyup', { key: 'Alt', bubbles: true, cancelable: true }));
    expect(isMenuOpen()).toBe(false);
  });
});
