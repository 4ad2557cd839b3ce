// The thin forms of the dialog: a message, a yes/no question, a choice among the caller's
// buttons, and a one-line prompt.

import { showDialog, type DialogButton, type DialogHandle } from './dialog-core';
import { makeElement } from './dom';
import { translate } from './i18n';

/** A `.msg` block with one paragraph per text. */
export function messageBody(lines: string | readonly string[]): HTMLElement {
  const texts = typeof lines === 'string' ? [lines] : lines;
  return makeElement('div', { cls: 'msg' }, ...texts.map((text) => makeElement('p', { text })));
}

/**
 * Shows a message with one OK button; `content` is an element used as the body, or a text
 * or list of texts shown as paragraphs. Completes with true for OK, null when dismissed.
 */
export function messageBox(
  title: string,
  content: HTMLElement | string | readonly string[],
  okLabel: string = translate('OK'),
): DialogHandle<true> {
  const body = content instanceof HTMLElement ? content : messageBody(content);
  return showDialog<true>(title, body, { cls: 'wide-ish', buttons: [{ label: okLabel, value: true, primary: true }] });
}

/** Asks a yes/no question with the OK label and Cancel; answers true exactly for OK. */
export async function confirmBox(
  title: string,
  content: string | readonly string[],
  okLabel: string = translate('OK'),
  danger = false,
): Promise<boolean> {
  const answer = await showDialog<true>(title, messageBody(content), {
    buttons: [
      { label: okLabel, value: true, primary: true, danger },
      { label: translate('Cancel'), value: null },
    ],
  });
  return answer === true;
}

/**
 * Offers the caller's buttons about `content` (a text shown as a paragraph, or an element);
 * completes with the chosen button's value, or null when dismissed.
 */
export function choiceBox<T>(title: string, content: HTMLElement | string, buttons: readonly DialogButton<T>[]): DialogHandle<T> {
  const body = typeof content === 'string' ? messageBody(content) : content;
  return showDialog<T>(title, body, { buttons });
}

/** Options of `promptBox`. */
export interface PromptOptions {
  /** Label of the OK button; the translation of "OK" by default. */
  ok?: string;
}

let promptCount = 0;

/**
 * Asks for one line of text under `label`, starting with `initial` wholly selected.
 * Completes with the field's text when OK is chosen (button or Enter), null otherwise.
 */
export async function promptBox(title: string, label: string, initial = '', options: PromptOptions = {}): Promise<string | null> {
  const id = `prompt-field-${++promptCount}`;
  const field = makeElement('input', {
    cls: 'input',
    attrs: { id, type: 'text', spellcheck: 'false', autocomplete: 'off', autocapitalize: 'off', autocorrect: 'off' },
  });
  field.value = initial;
  const form = makeElement('div', { cls: 'form' }, makeElement('label', { cls: 'lbl', text: label, attrs: { for: id } }), field);
  const answer = await showDialog<true>(title, form, {
    buttons: [
      { label: options.ok ?? translate('OK'), value: true, primary: true },
      { label: translate('Cancel'), value: null },
    ],
    focus: () => field,
  });
  return answer === true ? field.value : null;
}
