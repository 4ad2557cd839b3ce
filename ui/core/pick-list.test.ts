// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { filterItems, pickList, type PickItem, type PickListOptions } from './pick-list';

function press(key: string, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
}

function rows(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>('.pick-row')];
}

function highlighted(): string | undefined {
  return document.querySelector('.pick-row.on .pick-label')?.textContent ?? undefined;
}

function typeFilter(text: string): void {
  const field = document.querySelector<HTMLInputElement>('.pick-in')!;
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

async function settled<T>(promise: Promise<T>): Promise<T | 'pending'> {
  return Promise.race([promise, new Promise<'pending'>((resolve) => setTimeout(() => resolve('pending'), 0))]);
}

const fruits: PickItem<string>[] = ['Apple', 'Banana', 'Cherry', 'Date', 'Elderberry'].map((label) => ({ label, value: label.toLowerCase() }));

function open(options: PickListOptions<string> = {}, items: PickItem<string>[] = fruits): Promise<string | null> {
  return pickList('Pick', items, options);
}

beforeEach(() => {
  const app = document.createElement('div');
  app.id = 'app';
  document.body.replaceChildren(app);
});

afterEach(() => {
  document.body.replaceChildren();
});

describe('filterItems', () => {
  const items: PickItem<number>[] = [
    { label: 'Save as...', hint: 'Ctrl+Shift+S', value: 1 },
    { label: 'Save', hint: 'Ctrl+S', value: 2 },
    { label: 'Open', value: 3 },
  ];
  it.each([
    ['', [1, 2, 3]],
    ['   ', [1, 2, 3]],
    ['SAVE', [1, 2]],
    ['  shift ', [1]],
    ['as... ctrl', [1]],
    ['open ', [3]],
    ['zzz', []],
  ])('filter %j keeps %j', (filter, expected) => {
    expect(filterItems(items, filter).map((item) => item.value)).toEqual(expected);
  });
});

describe('picker rows', () => {
  it('builds the picker body and rows with icon, label and hint', () => {
    void pickList('Language', [{ label: 'Deutsch', hint: 'German', icon: '<svg class="flag"></svg>', value: 'de' }, { label: 'English', value: 'en' }], { help: 'Enter selects.' });
    expect(document.querySelector('.dialog')!.className).toBe('dialog picker-dlg');
    const picker = document.querySelector('.dlg-body > .picker')!;
    expect([...picker.children].map((child) => child.className)).toEqual(['input pick-in', 'pick-list', 'muted pick-help']);
    expect(picker.querySelector('.pick-list')!.getAttribute('role')).toBe('listbox');
    expect(picker.querySelector<HTMLInputElement>('.pick-in')!.placeholder).toBe('Type to filter...');
    const [first, second] = rows();
    expect(first!.getAttribute('role')).toBe('option');
    expect(first!.className).toBe('pick-row on');
    expect([...first!.children].map((child) => child.className)).toEqual(['pick-icon', 'pick-label', 'pick-hint']);
    expect(first!.querySelector('.pick-icon svg')).not.toBeNull();
    expect([...second!.children].map((child) => child.className)).toEqual(['pick-label']);
    expect(document.activeElement).toBe(picker.querySelector('.pick-in'));
  });

  it('names the list by the title and points the filter field at the highlighted row', () => {
    void open();
    const field = document.querySelector('.pick-in')!;
    const list = document.querySelector('.pick-list')!;
    expect(list.getAttribute('aria-label')).toBe('Pick');
    expect(field.getAttribute('role')).toBe('combobox');
    expect(field.getAttribute('aria-controls')).toBe(list.id);
    const current = () => document.getElementById(field.getAttribute('aria-activedescendant') ?? '')?.textContent;
    expect(current()).toBe('Apple');
    press('ArrowDown');
    expect(current()).toBe('Banana');
    typeFilter('zzz');
    expect(field.hasAttribute('aria-activedescendant')).toBe(false);
    typeFilter('date');
    expect(current()).toBe('Date');
  });

  it('starts on the start row, clamped to the last row', () => {
    void open({ start: 2 });
    expect(highlighted()).toBe('Cherry');
    document.body.querySelector('.overlay')!.remove();
    void open({ start: 99 });
    expect(highlighted()).toBe('Elderberry');
  });

  it('filters as the user types and highlights the first match', () => {
    void open({ start: 3, placeholder: 'Filter...' });
    expect(document.querySelector<HTMLInputElement>('.pick-in')!.placeholder).toBe('Filter...');
    typeFilter('rr');
    expect(rows().map((row) => row.textContent)).toEqual(['Cherry', 'Elderberry']);
    expect(highlighted()).toBe('Cherry');
  });

  it('shows "Nothing matches." for no rows, ignores Enter, and recovers on a matching filter', async () => {
    const result = open();
    typeFilter('kiwi');
    expect(rows()).toHaveLength(0);
    expect(document.querySelector('.picker > .pick-list + .muted.pick-empty')!.textContent).toBe('Nothing matches.');
    press('Enter');
    press('ArrowDown');
    expect(await settled(result)).toBe('pending');
    typeFilter('an');
    expect(highlighted()).toBe('Banana');
    expect(document.querySelector('.pick-empty')).toBeNull();
    press('Enter');
    await expect(result).resolves.toBe('banana');
  });
});

describe('picker keys', () => {
  it.each([
    ['Down on the last row wraps to the first', 4, [['ArrowDown', {}]], 'Apple'],
    ['Up on the first row wraps to the last', 0, [['ArrowUp', {}]], 'Elderberry'],
    ['Page Down from row 1 of 5 stops at row 5', 0, [['PageDown', {}]], 'Elderberry'],
    ['Page Up stops at the first row', 3, [['PageUp', {}]], 'Apple'],
    ['Ctrl+End goes to the last row', 1, [['End', { ctrlKey: true }]], 'Elderberry'],
    ['Ctrl+Home goes to the first row', 3, [['Home', { ctrlKey: true }]], 'Apple'],
    ['Home without Ctrl stays with the field', 3, [['Home', {}]], 'Date'],
    ['Down twice moves two rows', 1, [['ArrowDown', {}], ['ArrowDown', {}]], 'Date'],
  ] as const)('%s', (_case, start, keys, expected) => {
    void open({ start });
    for (const [key, init] of keys) press(key, init);
    expect(highlighted()).toBe(expected);
  });

  it('ends with the highlighted value on Enter and with null (after onCancel) on Escape', async () => {
    const chosen = open({ start: 1 });
    press('ArrowDown');
    press('Enter');
    await expect(chosen).resolves.toBe('cherry');
    const onCancel = vi.fn();
    const cancelled = open({ onCancel });
    press('Escape');
    await expect(cancelled).resolves.toBeNull();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('offers other keys to onKey, whose handle can replace the items and close', async () => {
    const seen: string[] = [];
    const result = open({
      start: 3,
      onKey: (event, picker) => {
        seen.push(event.key);
        if (event.key === 'Delete') {
          picker.setItems(picker.items.filter((item) => item !== picker.current()));
          return true;
        }
        if (event.key === 'F2') {
          picker.setItems(picker.items.slice(0, 2), false);
          return true;
        }
        if (event.key === 'F4') picker.close('custom');
        return event.key === 'F4';
      },
    });
    expect(press('Delete').defaultPrevented).toBe(true);
    expect(rows().map((row) => row.textContent)).toEqual(['Apple', 'Banana', 'Cherry', 'Elderberry']);
    expect(highlighted()).toBe('Elderberry');
    press('F2');
    expect(highlighted()).toBe('Apple');
    expect(press('x').defaultPrevented).toBe(false);
    press('F4');
    await expect(result).resolves.toBe('custom');
    expect(seen).toEqual(['Delete', 'F2', 'x', 'F4']);
  });

  it('with noFilter gives the list the focus and the keys still work', async () => {
    const result = open({ noFilter: true });
    expect(document.querySelector('.pick-in')).toBeNull();
    const list = document.querySelector('.dialog .pick-list');
    expect(document.activeElement).toBe(list);
    expect(list!.getAttribute('aria-activedescendant')).toBe(list!.querySelector('.pick-row.on')!.id);
    press('ArrowUp');
    press('Enter');
    await expect(result).resolves.toBe('elderberry');
  });
});

describe('picker mouse', () => {
  it('ends at once with the clicked row without stayOpen', async () => {
    const result = open();
    rows()[2]!.querySelector('.pick-label')!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await expect(result).resolves.toBe('cherry');
  });

  it('keeps the second click of a double click that chose a row from what lies behind', async () => {
    const behind = vi.fn();
    const result = open();
    rows()[1]!.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    await expect(result).resolves.toBe('banana');
    document.body.addEventListener('click', behind);
    document.body.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 2 }));
    expect(behind).not.toHaveBeenCalled();
    // A new click is the user's own again.
    document.body.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    document.body.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 2 }));
    expect(behind).toHaveBeenCalledTimes(2);
    document.body.removeEventListener('click', behind);
  });
});

describe('stay-open picker', () => {
  const stayOpen = { ok: 'Keep this skin', cancel: 'Cancel' };

  it('previews the start row and every clicked row, and ends on a double click', async () => {
    const onHighlight = vi.fn();
    const result = open({ stayOpen, start: 1, onHighlight });
    expect(onHighlight).toHaveBeenLastCalledWith(fruits[1]);
    expect(document.querySelector('.dlg-title.has-x .dlg-x')).not.toBeNull();
    rows()[3]!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(highlighted()).toBe('Date');
    expect(onHighlight).toHaveBeenLastCalledWith(fruits[3]);
    expect(await settled(result)).toBe('pending');
    // The rows are drawn again after the first click, so the second lands on a new row and
    // the browser sends no double-click event: the click's count tells.
    rows()[4]!.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    expect(await settled(result)).toBe('pending');
    rows()[4]!.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 2 }));
    await expect(result).resolves.toBe('elderberry');
  });

  it('ends with the highlighted row on OK and cancels on Cancel', async () => {
    const kept = open({ stayOpen });
    press('ArrowDown');
    const ok = document.querySelector<HTMLButtonElement>('.dlg-btns .btn.primary')!;
    expect(ok.textContent).toBe('Keep this skin');
    ok.click();
    await expect(kept).resolves.toBe('banana');

    const onCancel = vi.fn();
    const cancelled = open({ stayOpen, onCancel });
    [...document.querySelectorAll<HTMLButtonElement>('.dlg-btns .btn')].find((b) => b.textContent === 'Cancel')!.click();
    await expect(cancelled).resolves.toBeNull();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('lets Enter on a focused Cancel button cancel rather than choose', async () => {
    const onCancel = vi.fn();
    const result = open({ stayOpen, onCancel, noFilter: true });
    [...document.querySelectorAll<HTMLButtonElement>('.dlg-btns .btn')].find((b) => b.textContent === 'Cancel')!.focus();
    press('Enter');
    await expect(result).resolves.toBeNull();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('gives null and calls onCancel for OK on an empty list', async () => {
    const onCancel = vi.fn();
    const onHighlight = vi.fn();
    const result = open({ stayOpen, onCancel, onHighlight }, []);
    expect(document.querySelector('.pick-empty')).not.toBeNull();
    expect(onHighlight).not.toHaveBeenCalled();
    document.querySelector<HTMLButtonElement>('.dlg-btns .btn.primary')!.click();
    await expect(result).resolves.toBeNull();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});
