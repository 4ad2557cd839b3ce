// The one modal dialog primitive. A dialog is an overlay appended to the page body; it owns
// the keyboard while open, traps the focus, and ends once with one value.
//
// Focus trap:
//
//   open ──> remember focus ──> append overlay ──> watch focusin ──> first focus
//     focusin outside the dialog ──> is this overlay the last .overlay?
//        no  ──> ignore (a dialog opened above this one owns the focus)
//        yes ──> focus the first focusable element inside the dialog
//   end (first one only) ──> remove overlay ──> stop watching ──> focus back ──> resolve

import { makeElement } from './dom';
import { FOCUSABLE_SELECTOR, isSingleLineField, isTextField, shownFocusables } from './dialog-focus';
import { translate } from './i18n';

/** One button of a dialog, in display order. */
export interface DialogButton<T> {
  /** Shown text, already translated. */
  label: string;
  /** The dialog's result when this button is chosen. */
  value: T | null;
  /** The default button: chosen by Enter and focused first. */
  primary?: boolean;
  /** Drawn in the danger colour. */
  danger?: boolean;
  /** Access key: pressing it chooses the button; its first occurrence in the label is underlined. */
  key?: string;
}

/** Ends a dialog with a value (null for a dismissal); later calls are ignored. */
export type DialogFinish<T> = (value: T | null) => void;

/** How a dialog is built and behaves; every field is optional. */
export interface DialogOptions<T> {
  buttons?: readonly DialogButton<T>[];
  /** Extra class of the dialog element. */
  cls?: string;
  /** Put a close cross in the title bar. */
  closeX?: boolean;
  /** Asked first with every key press; answering true marks it handled. */
  keys?: (event: KeyboardEvent, finish: DialogFinish<T>) => boolean;
  /** The element to focus first, given the dialog element; nothing means the usual choice. */
  focus?: (dialog: HTMLElement) => HTMLElement | null | undefined;
}

/** An open dialog: a promise of its result, which can also be ended from outside. */
export type DialogHandle<T> = Promise<T | null> & {
  /** Ends the dialog with `value`, unless it has already ended. */
  close: DialogFinish<T>;
  /** The `.dialog` element. */
  element: HTMLElement;
};

/** The label with the first occurrence of `key` (any case) underlined. */
function buttonLabel(label: string, key: string | undefined): (string | HTMLElement)[] {
  const at = key ? label.toLowerCase().indexOf(key.toLowerCase()) : -1;
  if (!key || at < 0) return [label];
  return [label.slice(0, at), makeElement('u', { text: label.slice(at, at + key.length) }), label.slice(at + key.length)];
}

function buttonClass<T>(button: DialogButton<T>): string {
  return ['btn', button.primary ? 'primary' : '', button.danger ? 'danger' : ''].filter(Boolean).join(' ');
}

function focusInside(dialog: HTMLElement, target: HTMLElement): void {
  target.focus();
  if (!dialog.contains(document.activeElement)) {
    dialog.tabIndex = -1;
    dialog.focus();
  }
}

/**
 * Opens a modal dialog titled `title` around `body` and returns its handle, a promise that
 * completes with the chosen button's value, or null when the dialog is dismissed (Escape,
 * close cross). Only the first end counts; the focus then returns to where it was.
 */
export function showDialog<T>(title: string, body: Node | string, options: DialogOptions<T> = {}): DialogHandle<T> {
  const buttons = options.buttons ?? [];
  const previousFocus = document.activeElement;
  let resolveResult!: (value: T | null) => void;
  const result = new Promise<T | null>((resolve) => {
    resolveResult = resolve;
  });

  let ended = false;
  const finish: DialogFinish<T> = (value) => {
    if (ended) return;
    ended = true;
    overlay.remove();
    document.removeEventListener('focusin', trapFocus, true);
    if (previousFocus instanceof HTMLElement && previousFocus.isConnected && previousFocus !== document.body) {
      previousFocus.focus();
    } else {
      document.getElementById('app')?.focus();
    }
    resolveResult(value);
  };

  const titleBar = options.closeX
    ? makeElement(
        'div',
        { cls: 'dlg-title has-x' },
        makeElement('span', { cls: 'dlg-title-text', text: title }),
        makeElement('button', {
          cls: 'dlg-x',
          text: '×',
          attrs: { type: 'button', title: translate('Close'), 'aria-label': translate('Close') },
          on: { click: () => finish(null) },
        }),
      )
    : makeElement('div', { cls: 'dlg-title', text: title });

  const buttonElements = buttons.map((button) =>
    makeElement(
      'button',
      { cls: buttonClass(button), attrs: { type: 'button' }, on: { click: () => finish(button.value) } },
      ...buttonLabel(button.label, button.key),
    ),
  );
  const buttonRow = buttonElements.length > 0 ? makeElement('div', { cls: 'dlg-btns' }, ...buttonElements) : null;

  const bodyElement = makeElement('div', { cls: 'dlg-body' }, body);
  const dialog = makeElement(
    'div',
    { cls: options.cls ? `dialog ${options.cls}` : 'dialog ', attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-label': title } },
    titleBar,
    bodyElement,
    buttonRow,
  );
  const overlay = makeElement('div', { cls: 'overlay' }, dialog);
  // A press on the dialog's title or text focuses the dialog itself, and one on the backdrop
  // keeps the focus where it is: either way the keys still reach the dialog.
  dialog.tabIndex = -1;
  overlay.addEventListener('mousedown', (event) => {
    if (event.target === overlay) event.preventDefault();
  });

  function trapFocus(event: FocusEvent): void {
    const overlays = document.querySelectorAll('.overlay');
    if (overlays[overlays.length - 1] !== overlay) return;
    if (event.target instanceof Node && dialog.contains(event.target)) return;
    focusInside(dialog, shownFocusables(dialog)[0] ?? dialog);
  }

  overlay.addEventListener('keydown', (event) => {
    // Keys never leave an open dialog: the page's shortcuts must not act behind it.
    event.stopPropagation();
    if (options.keys?.(event, finish)) {
      event.preventDefault();
      return;
    }
    handleDialogKey(event);
  });

  function handleDialogKey(event: KeyboardEvent): void {
    const active = document.activeElement;
    const ownButton = active instanceof HTMLButtonElement ? buttonElements.indexOf(active) : -1;
    switch (event.key) {
      case 'Escape':
        event.preventDefault();
        finish(null);
        return;
      case 'Enter': {
        // An input method uses Enter to confirm its composition; that is not a choice.
        if (event.isComposing) return;
        if (active instanceof HTMLButtonElement && dialog.contains(active)) {
          event.preventDefault();
          active.click();
          return;
        }
        if (active instanceof HTMLTextAreaElement || active instanceof HTMLSelectElement) return;
        const primary = buttons.find((button) => button.primary);
        if (primary) {
          event.preventDefault();
          finish(primary.value);
        }
        return;
      }
      case 'ArrowLeft':
      case 'ArrowRight': {
        if (ownButton < 0) return;
        event.preventDefault();
        const step = event.key === 'ArrowLeft' ? -1 : 1;
        buttonElements[(ownButton + step + buttonElements.length) % buttonElements.length]!.focus();
        return;
      }
      case 'Tab': {
        const focusables = shownFocusables(dialog);
        if (focusables.length === 0) return;
        event.preventDefault();
        const at = focusables.indexOf(active as HTMLElement);
        const next = at < 0 ? (event.shiftKey ? focusables.length - 1 : 0) : (at + (event.shiftKey ? -1 : 1) + focusables.length) % focusables.length;
        focusables[next]!.focus();
        return;
      }
    }
    if (buttons.length === 0 || event.ctrlKey || event.altKey || event.metaKey || isTextField(active)) return;
    const pressed = event.key.toLowerCase();
    const chosen = buttons.find((button) => button.key !== undefined && button.key.toLowerCase() === pressed);
    if (chosen) {
      event.preventDefault();
      finish(chosen.value);
    }
  }

  document.body.append(overlay);
  document.addEventListener('focusin', trapFocus, true);

  const first =
    options.focus?.(dialog) ??
    buttonElements[buttons.findIndex((button) => button.primary)] ??
    dialog.querySelector<HTMLElement>(FOCUSABLE_SELECTOR) ??
    dialog;
  focusInside(dialog, first);
  if (isSingleLineField(document.activeElement)) document.activeElement.select();
  // A body taller than its room scrolls, and keys scroll only what can hold the focus.
  if (bodyElement.scrollHeight > bodyElement.clientHeight) bodyElement.tabIndex = 0;

  return Object.assign(result, { close: finish, element: dialog });
}
