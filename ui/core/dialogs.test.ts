// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { choiceBox, confirmBox, messageBox, promptBox, showDialog, type DialogButton } from './dialogs';

function press(key: string, init: KeyboardEventInit = {}, target: Element = document.activeElement ?? document.body): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

function overlays(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>('.overlay')];
}

function button(label: string): HTMLButtonElement {
  const found = [...document.querySelectorAll<HTMLButtonElement>('.overlay button')].filter((candidate) => candidate.textContent === label);
  return found[found.length - 1]!;
}

/** Resolves to the settled value, or 'pending' when the promise has not settled yet. */
async function settled<T>(promise: Promise<T>): Promise<T | 'pending'> {
  return Promise.race([promise, new Promise<'pending'>((resolve) => setTimeout(() => resolve('pending'), 0))]);
}

const saveButtons: DialogButton<string>[] = [
  { label: 'Save', value: 'save', primary: true, key: 's' },
  { label: "Don't save", value: 'discard', key: 'd' },
  { label: 'Cancel', value: null },
];

let app: HTMLElement;

beforeEach(() => {
  app = document.createElement('div');
  app.id = 'app';
  app.tabIndex = -1;
  document.body.replaceChildren(app);
});

afterEach(() => {
  document.body.replaceChildren();
});

describe('dialog element tree', () => {
  it('builds overlay, dialog, title, body and buttons with their classes', () => {
    const dialog = showDialog('Unsaved changes', 'Body text', { cls: 'wide', buttons: [{ label: 'Go', value: 1, primary: true, danger: true }, { label: 'Stay', value: 2 }] });
    const overlay = document.body.lastElementChild!;
    expect(overlay.className).toBe('overlay');
    const element = overlay.firstElementChild!;
    expect(element).toBe(dialog.element);
    expect(element.className).toBe('dialog wide');
    expect(element.getAttribute('role')).toBe('dialog');
    expect(element.getAttribute('aria-modal')).toBe('true');
    expect(element.getAttribute('aria-label')).toBe('Unsaved changes');
    expect([...element.children].map((child) => child.className)).toEqual(['dlg-title', 'dlg-body', 'dlg-btns']);
    expect(element.querySelector('.dlg-title')!.textContent).toBe('Unsaved changes');
    expect(element.querySelector('.dlg-body')!.textContent).toBe('Body text');
    const buttons = [...element.querySelectorAll('.dlg-btns button')];
    expect(buttons.map((b) => [b.className, b.getAttribute('type')])).toEqual([
      ['btn primary danger', 'button'],
      ['btn', 'button'],
    ]);
  });

  it('puts a close cross in a has-x title bar and leaves out an empty button row', async () => {
    const dialog = showDialog('Skins', 'x', { closeX: true });
    const title = dialog.element.querySelector('.dlg-title')!;
    expect(title.className).toBe('dlg-title has-x');
    expect(title.querySelector('.dlg-title-text')!.textContent).toBe('Skins');
    const cross = title.querySelector<HTMLButtonElement>('.dlg-x')!;
    expect(cross.textContent).toBe('×');
    expect(cross.title).toBe('Close');
    expect(cross.getAttribute('aria-label')).toBe('Close');
    expect(dialog.element.className).toBe('dialog ');
    expect(dialog.element.querySelector('.dlg-btns')).toBeNull();
    cross.click();
    await expect(dialog).resolves.toBeNull();
    expect(overlays()).toHaveLength(0);
  });

  it('underlines the first occurrence of the access key in any case', () => {
    showDialog('Q', 'x', { buttons: [{ label: 'Don\'t save', value: 1, key: 'D' }, { label: 'Save as', value: 2, key: 'a' }] });
    expect(button("Don't save").innerHTML).toBe("<u>D</u>on't save");
    expect(button('Save as').innerHTML).toBe('S<u>a</u>ve as');
  });
});

describe('first focus', () => {
  it('goes to the first primary button', () => {
    choiceBox('Unsaved changes', 'Save?', saveButtons);
    expect(document.activeElement).toBe(button('Save'));
  });

  it('goes to the first focusable element when no button is primary', () => {
    const body = document.createElement('div');
    body.innerHTML = '<input disabled><a href="#">not focusable by the rule</a><select><option>a</option></select>';
    showDialog('Q', body, { buttons: [{ label: 'A', value: 1 }] });
    expect(document.activeElement).toBe(body.querySelector('select'));
  });

  it('goes to the dialog itself, made focusable, when nothing inside can take it', () => {
    const dialog = showDialog('Q', 'only text');
    expect(document.activeElement).toBe(dialog.element);
    expect(dialog.element.tabIndex).toBe(-1);
  });

  it('follows the focus option and selects the whole text of a single-line field', () => {
    const field = document.createElement('input');
    field.value = 'notes.txt';
    showDialog('Q', field, { buttons: [{ label: 'OK', value: 1, primary: true }], focus: () => field });
    expect(document.activeElement).toBe(field);
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, 9]);
  });
});

describe('dialog keys', () => {
  it('ends with null on Escape', async () => {
    const dialog = choiceBox('Q', 'x', saveButtons);
    press('Escape');
    await expect(dialog).resolves.toBeNull();
  });

  it('chooses the primary button on Enter outside a button', async () => {
    const dialog = showDialog('Q', 'x', { buttons: [{ label: 'No', value: 'no' }, { label: 'Yes', value: 'yes', primary: true }] });
    dialog.element.tabIndex = -1;
    dialog.element.focus();
    press('Enter');
    await expect(dialog).resolves.toBe('yes');
  });

  it('presses the focused button on Enter, even when another is primary', async () => {
    const dialog = choiceBox('Q', 'x', saveButtons);
    button('Cancel').focus();
    press('Enter');
    await expect(dialog).resolves.toBeNull();
  });

  it('does nothing on Enter without a primary button or inside a text area', async () => {
    const area = document.createElement('textarea');
    const withArea = showDialog('Q', area, { buttons: [{ label: 'OK', value: 1, primary: true }], focus: () => area });
    press('Enter');
    expect(await settled(withArea)).toBe('pending');
    withArea.close(null);
    const withoutPrimary = showDialog('Q', 'x', { buttons: [{ label: 'A', value: 1 }] });
    withoutPrimary.element.tabIndex = -1;
    withoutPrimary.element.focus();
    press('Enter');
    expect(await settled(withoutPrimary)).toBe('pending');
  });

  it.each([
    ['d', {}, 'discard'],
    ['D', { shiftKey: true }, 'discard'],
    ['s', {}, 'save'],
    ['d', { ctrlKey: true }, 'pending'],
    ['d', { altKey: true }, 'pending'],
    ['x', {}, 'pending'],
  ])('access key %j with %j gives %j', async (key, init, expected) => {
    const dialog = choiceBox('Unsaved changes', 'Save?', saveButtons);
    press(key, init);
    expect(await settled(dialog)).toBe(expected);
  });

  it('never takes a letter typed into a text field as an access key', async () => {
    const field = document.createElement('input');
    const dialog = showDialog('Q', field, { buttons: saveButtons, focus: () => field });
    press('d');
    expect(await settled(dialog)).toBe('pending');
  });

  it('moves between the buttons with Left and Right, wrapping around', () => {
    choiceBox('Q', 'x', saveButtons);
    press('ArrowRight');
    expect(document.activeElement).toBe(button("Don't save"));
    press('ArrowRight');
    press('ArrowRight');
    expect(document.activeElement).toBe(button('Save'));
    press('ArrowLeft');
    expect(document.activeElement).toBe(button('Cancel'));
  });

  it('cycles Tab and Shift+Tab through the shown focusable elements only', () => {
    const body = document.createElement('div');
    body.innerHTML = '<input class="a"><input class="hidden" hidden><span style="display:none"><button>x</button></span><input class="b">';
    showDialog('Q', body, { buttons: [{ label: 'OK', value: 1 }] });
    const a = body.querySelector('.a'), b = body.querySelector('.b'), ok = button('OK');
    (a as HTMLElement).focus();
    const sequence: (Element | null)[] = [];
    for (let i = 0; i < 3; i++) {
      expect(press('Tab').defaultPrevented).toBe(true);
      sequence.push(document.activeElement);
    }
    expect(sequence).toEqual([b, ok, a]);
    press('Tab', { shiftKey: true });
    expect(document.activeElement).toBe(ok);
  });

  it('keeps every key inside the dialog', () => {
    const outside = vi.fn();
    document.addEventListener('keydown', outside);
    choiceBox('Q', 'x', saveButtons);
    press('x');
    press('F9');
    document.removeEventListener('keydown', outside);
    expect(outside).not.toHaveBeenCalled();
  });

  it('asks the keys hook first and does nothing more when it handles the key', async () => {
    const hook = vi.fn((event: KeyboardEvent) => event.key === 'Escape');
    const dialog = choiceBox('Q', 'x', saveButtons);
    dialog.close(null);
    const hooked = showDialog('Q', 'x', { buttons: saveButtons, keys: hook });
    const event = press('Escape');
    expect(hook).toHaveBeenCalledWith(event, expect.any(Function));
    expect(event.defaultPrevented).toBe(true);
    expect(await settled(hooked)).toBe('pending');
    press('d');
    await expect(hooked).resolves.toBe('discard');
  });
});

describe('focus trap and stacking', () => {
  it('brings the focus back inside when it moves out of the dialog', () => {
    const outside = document.createElement('button');
    app.append(outside);
    choiceBox('Q', 'x', saveButtons);
    outside.focus();
    expect(document.activeElement).toBe(button('Save'));
  });

  it('lets only the topmost of two dialogs trap the focus, then returns it to the first dialog', async () => {
    const firstField = document.createElement('input');
    const first = showDialog('First', firstField, { buttons: [{ label: 'OK', value: 1, primary: true }], focus: () => firstField });
    expect(document.activeElement).toBe(firstField);
    const second = choiceBox('Second', 'x', saveButtons);
    expect(overlays()).toHaveLength(2);
    expect(document.activeElement).toBe(button('Save'));
    firstField.focus();
    expect(document.activeElement).toBe(button('Save'));
    press('Escape');
    await expect(second).resolves.toBeNull();
    expect(document.activeElement).toBe(firstField);
    expect(await settled(first)).toBe('pending');
    app.focus();
    expect(document.activeElement).toBe(firstField);
  });

  it('gives the focus back to the opener, or to the application root when the opener is gone', async () => {
    const opener = document.createElement('button');
    app.append(opener);
    opener.focus();
    const one = messageBox('Q', 'x');
    one.close(true);
    await one;
    expect(document.activeElement).toBe(opener);
    const two = messageBox('Q', 'x');
    opener.remove();
    two.close(true);
    await two;
    expect(document.activeElement).toBe(app);
  });

  it('completes only once when ended twice', async () => {
    const dialog = choiceBox('Q', 'x', saveButtons);
    const seen = vi.fn();
    void dialog.then(seen);
    button("Don't save").click();
    dialog.close('save');
    press('Escape', {}, document.body);
    await expect(dialog).resolves.toBe('discard');
    await Promise.resolve();
    expect(seen).toHaveBeenCalledTimes(1);
    expect(overlays()).toHaveLength(0);
  });
});

describe('dialog forms', () => {
  it('shows a message as one paragraph per text in a wide-ish dialog', async () => {
    const box = messageBox('About', ['Version 1', 'Line two']);
    expect(box.element.className).toBe('dialog wide-ish');
    expect([...box.element.querySelectorAll('.msg p')].map((p) => p.textContent)).toEqual(['Version 1', 'Line two']);
    expect(document.activeElement).toBe(button('OK'));
    press('Enter');
    await expect(box).resolves.toBe(true);
  });

  it('answers a confirmation with true only for the OK button', async () => {
    const yes = confirmBox('Reset settings', 'Reset?', 'Reset', true);
    expect(button('Reset').className).toBe('btn primary danger');
    button('Reset').click();
    await expect(yes).resolves.toBe(true);
    const no = confirmBox('Reset settings', 'Reset?');
    button('Cancel').click();
    await expect(no).resolves.toBe(false);
  });

  it('answers a prompt with the field text on Enter and null on Cancel or Escape', async () => {
    const go = promptBox('Go to line', 'Line number:', '12', { ok: 'Go' });
    const field = document.querySelector<HTMLInputElement>('.form .input')!;
    expect(document.querySelector('.form .lbl')!.textContent).toBe('Line number:');
    expect(field.getAttribute('spellcheck')).toBe('false');
    expect(field.getAttribute('autocomplete')).toBe('off');
    expect(document.activeElement).toBe(field);
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, 2]);
    field.value = '40';
    press('Enter');
    await expect(go).resolves.toBe('40');
    const cancelled = promptBox('Tab width', 'Spaces per tab:', '4');
    button('Cancel').focus();
    press('Enter');
    await expect(cancelled).resolves.toBeNull();
    const escaped = promptBox('Tab width', 'Spaces per tab:', '4');
    press('Escape');
    await expect(escaped).resolves.toBeNull();
  });
});
