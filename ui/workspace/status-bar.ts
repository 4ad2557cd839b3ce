// The status bar: caret position, text length, the large-file mark, the document's language
// (a button that opens the language picker), its encoding and its line ending.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import type { EditorStatus } from '../editor/editor';
import { languageById } from '../editor/languages';
import type { Doc } from './doc';
import { encodingLabel, lineEndingLabel } from './encoding';

/** The status bar's element and its fields. */
export class StatusBar {
  readonly statusLine = makeElement('span', { cls: 'st-lncol' });
  readonly statusLen = makeElement('span', { cls: 'st-len muted' });
  readonly statusLarge = makeElement('span', { cls: 'st-large' });
  readonly statusLang: HTMLButtonElement;
  readonly statusEnc = makeElement('span', { cls: 'st-enc muted' });
  readonly statusEol = makeElement('span', { cls: 'st-eol muted' });
  /** The `div.statusbar` holding the fields in order. */
  readonly element: HTMLDivElement;

  /** Builds the bar; a click on the language button calls `pickLanguage`. */
  constructor(pickLanguage: () => void) {
    this.statusLang = makeElement('button', {
      cls: 'st-lang tb-btn',
      attrs: { type: 'button', tabindex: '-1' },
      on: { click: () => pickLanguage() },
    });
    this.element = makeElement(
      'div',
      { cls: 'statusbar' },
      this.statusLine,
      this.statusLen,
      makeElement('span', { cls: 'grow' }),
      this.statusLarge,
      this.statusLang,
      this.statusEnc,
      this.statusEol,
    );
  }

  /** Shows an editor's status and, when a document is active, its language, encoding and line ending. */
  show(status: EditorStatus, doc: Doc | null): void {
    this.statusLine.textContent = translate('Ln {line}, Col {col}', { line: status.line, col: status.col });
    this.statusLen.textContent = translate('{n} lines · {len} chars', { n: status.totalLines, len: status.length });
    this.statusLarge.textContent = status.large ? translate('large file') : '';
    if (!doc) return;
    const name = languageById(doc.language).name;
    this.statusLang.textContent = name;
    this.statusLang.title = `${translate('Document language')} (${name})`;
    this.statusEnc.textContent = encodingLabel(doc.encoding, doc.bom);
    this.statusEol.textContent = lineEndingLabel(doc.eol);
  }

  /** Empties every field (no document open). */
  clear(): void {
    for (const field of [this.statusLine, this.statusLen, this.statusLarge, this.statusLang, this.statusEnc, this.statusEol]) {
      field.textContent = '';
    }
    this.statusLang.removeAttribute('title');
  }
}
