// The status bar: caret position, text length, the large-file mark, the document's language
// (a button that opens the language picker), its indentation unit (a button that opens the
// unit picker), its encoding (a button offering to reopen or save the file in another) and its
// line ending (a button that opens the line-ending picker). In a narrow window the lesser
// fields fold away (status-bar-fold.ts).

import { makeElement, setText } from '../core/dom';
import { translate } from '../core/i18n';
import type { EditorStatus } from '../editor/editor';
import { languageById } from '../editor/languages';
import type { Doc } from './doc';
import { encodingLabel, lineEndingLabel } from './encoding';
import { indentLabel, makeIndentButton } from './indent-status';
import { installStatusBarFold } from './status-bar-fold';
import './status-bar.css';

// A quiet button of the bar, out of the Tab order (its commands have rows of their own). A press
// leaves the focus where it was, so the caret is back in the editor once its list closes.
function statusButton(cls: string, title: string, click: () => void): HTMLButtonElement {
  return makeElement('button', {
    cls: `${cls} st-btn tb-btn`,
    attrs: { type: 'button', tabindex: '-1', title },
    on: { mousedown: (event) => event.preventDefault(), click: () => click() },
  });
}

/** The status bar's element and its fields. */
export class StatusBar {
  readonly statusLine = makeElement('span', { cls: 'st-lncol' });
  readonly statusLen = makeElement('span', { cls: 'st-len muted' });
  readonly statusLarge = makeElement('span', { cls: 'st-large' });
  readonly statusLang: HTMLButtonElement;
  readonly statusIndent: HTMLButtonElement;
  readonly statusEnc: HTMLButtonElement;
  readonly statusEol: HTMLButtonElement;
  /** The `div.statusbar` holding the fields in order. */
  readonly element: HTMLDivElement;
  private readonly fold: { refitSoon: () => void };

  /**
   * Builds the bar; a click on the language button calls `pickLanguage`, on the indentation
   * `pickIndent`, on the encoding `pickEncoding` and on the line ending `pickLineEnding`.
   */
  constructor(pickLanguage: () => void, pickIndent: () => void = () => undefined, pickEncoding: () => void = () => undefined, pickLineEnding: () => void = () => undefined) {
    this.statusIndent = makeIndentButton(pickIndent);
    this.statusEnc = statusButton('st-enc muted', translate('Encoding'), pickEncoding);
    this.statusEol = statusButton('st-eol muted', translate('Line endings'), pickLineEnding);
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
      this.statusIndent,
      this.statusEnc,
      this.statusEol,
    );
    this.fold = installStatusBarFold(this.element);
  }

  /** Shows an editor's status and, when a document is active, its language, encoding and line ending. */
  show(status: EditorStatus, doc: Doc | null): void {
    // Written in place: this runs on every key, while the text control's typing step is open.
    setText(this.statusLine, translate('Ln {line}, Col {col}', { line: status.line, col: status.col }));
    setText(this.statusLen, translate('{n} lines · {len} chars', { n: status.totalLines, len: status.length }));
    setText(this.statusLarge, status.large ? translate('large file') : '');
    this.fold.refitSoon();
    if (!doc) return;
    const name = languageById(doc.language).name;
    setText(this.statusLang, name);
    const title = `${translate('Document language')} (${name})`;
    if (this.statusLang.title !== title) this.statusLang.title = title;
    setText(this.statusIndent, doc.editor.indentUnit === '' ? '' : indentLabel(doc.editor.indentUnit));
    setText(this.statusEnc, encodingLabel(doc.encoding, doc.bom));
    setText(this.statusEol, lineEndingLabel(doc.eol));
  }

  /** Empties every field (no document open). */
  clear(): void {
    for (const field of [this.statusLine, this.statusLen, this.statusLarge, this.statusLang, this.statusIndent, this.statusEnc, this.statusEol]) {
      field.textContent = '';
    }
    this.statusLang.removeAttribute('title');
    this.fold.refitSoon();
  }
}
