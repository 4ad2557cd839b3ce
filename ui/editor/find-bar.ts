// The search bar: find field, replace field, counter, three option toggles and five buttons.
// It only collects input and shows the count; the search session does the searching.
//
// Esc closes the bar while the focus is inside it (the close button's tooltip names the key);
// elsewhere Esc keeps its usual meaning.

import './find.css';
import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import type { SearchOptions } from './find';

/** What the bar asks of its owner. */
export interface SearchCallbacks {
  /** Search for `query` with `options` (every input in the find field, every toggle). */
  find(query: string, options: SearchOptions): void;
  /** Step to the next (+1) or previous (−1) match. */
  next(direction: 1 | -1): void;
  /** Replace the current match with `replacement`. */
  replace(replacement: string): void;
  /** Replace every match with `replacement`. */
  replaceAll(replacement: string): void;
  /** Close the bar. */
  close(): void;
}

/** The one search bar of the page. */
export class SearchBar {
  /** Root: `div.searchbar` with the role "search"; shown while it carries `open`. */
  readonly el: HTMLDivElement;
  readonly findInput: HTMLInputElement;
  readonly replaceInput: HTMLInputElement;
  readonly count: HTMLSpanElement;
  readonly caseBtn: HTMLButtonElement;
  readonly wordBtn: HTMLButtonElement;
  readonly regexBtn: HTMLButtonElement;
  /** Whether the bar is open. */
  active = false;
  readonly callbacks: SearchCallbacks;

  /** Builds the bar (closed) around `callbacks`. */
  constructor(callbacks: SearchCallbacks) {
    this.callbacks = callbacks;
    const field = (placeholder: string): HTMLInputElement =>
      makeElement('input', {
        cls: 'input search-in',
        attrs: { type: 'text', placeholder: translate(placeholder), 'aria-label': translate(placeholder), spellcheck: 'false', autocomplete: 'off' },
      });
    const button = (cls: string, text: string, tooltip: string | null, onClick: () => void): HTMLButtonElement =>
      makeElement('button', {
        cls,
        text,
        attrs: { type: 'button', ...(tooltip ? { title: tooltip, 'aria-label': tooltip } : {}) },
        on: { click: onClick },
      });
    const toggle = (text: string, tooltip: string): HTMLButtonElement => {
      const btn = button('btn search-opt', text, translate(tooltip), () => {
        setToggle(btn, btn.dataset.on !== '1');
        this.search();
      });
      // The name starts with the text the button shows, so that a user who speaks what they
      // see ("ab") reaches it; the tooltip's words follow.
      btn.setAttribute('aria-label', `${text} ${translate(tooltip)}`);
      // A click leaves the focus in the field, so that typing goes on into the query; the
      // keyboard still reaches the toggle with Tab.
      btn.addEventListener('mousedown', (e) => e.preventDefault());
      setToggle(btn, false);
      return btn;
    };

    this.findInput = field('Find');
    this.replaceInput = field('Replace with');
    this.replaceInput.hidden = true;
    this.count = makeElement('span', { cls: 'search-count muted', attrs: { 'aria-live': 'polite' } });
    this.caseBtn = toggle('Aa', 'Case sensitive');
    this.wordBtn = toggle('ab', 'Whole word');
    this.regexBtn = toggle('.*', 'Regular expression');
    this.el = makeElement(
      'div',
      { cls: 'searchbar', attrs: { role: 'search' } },
      this.findInput,
      this.replaceInput,
      this.count,
      this.caseBtn,
      this.wordBtn,
      this.regexBtn,
      button('btn', '↑', translate('Previous match (Shift+Enter)'), () => callbacks.next(-1)),
      button('btn', '↓', translate('Next match (Enter)'), () => callbacks.next(1)),
      button('btn', translate('Replace'), null, () => callbacks.replace(this.replaceInput.value)),
      button('btn', translate('Replace all'), null, () => callbacks.replaceAll(this.replaceInput.value)),
      button('btn dlg-x search-x', '×', translate('Close (Esc)'), () => callbacks.close()),
    );
    this.setCount(0, 0);

    this.findInput.addEventListener('input', () => this.search());
    this.findInput.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      callbacks.next(e.shiftKey ? -1 : 1);
    });
    this.el.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape' || e.isComposing) return;
      e.preventDefault();
      e.stopPropagation();
      callbacks.close();
    });
  }

  /**
   * Opens the bar with `query` in the find field, focused and selected; with `replace` the
   * replace field shows and takes the focus. Opening does not search.
   */
  open(query = '', replace = false): void {
    this.active = true;
    this.el.classList.add('open');
    this.findInput.value = query;
    this.replaceInput.hidden = !replace;
    this.findInput.focus();
    this.findInput.select();
    if (replace) this.replaceInput.focus();
  }

  /** Closes the bar; matches and marks stay with the owner. */
  close(): void {
    this.active = false;
    this.el.classList.remove('open');
  }

  /** Whether the bar is open. */
  isOpen(): boolean {
    return this.active;
  }

  /**
   * Shows "No matches" for `count` 0, else the 1-based `index` of the current match and the
   * count ("2 / 5"). `stopped` says that the pattern was stopped for taking too long.
   */
  setCount(count: number, index: number, stopped = false): void {
    this.count.textContent = count === 0 ? translate('No matches') : `${index + 1} / ${count}`;
    this.count.classList.remove('search-counting');
    this.count.classList.toggle('search-stopped', stopped);
    if (stopped) this.count.title = translate('The pattern took too long and was stopped.');
    else this.count.removeAttribute('title');
  }

  /**
   * While a long text is still being searched: the current match's place is not known yet,
   * only that `found` matches were found so far ("… / 1200…").
   */
  setCounting(found: number): void {
    this.count.textContent = `… / ${found}…`;
    this.count.classList.add('search-counting');
    this.count.removeAttribute('title');
  }

  /** The find field's text. */
  query(): string {
    return this.findInput.value;
  }

  /** The options of the three toggles. */
  options(): SearchOptions {
    return {
      caseSensitive: this.caseBtn.dataset.on === '1',
      wholeWord: this.wordBtn.dataset.on === '1',
      regex: this.regexBtn.dataset.on === '1',
    };
  }

  private search(): void {
    this.callbacks.find(this.query(), this.options());
  }
}

function setToggle(btn: HTMLButtonElement, on: boolean): void {
  btn.dataset.on = on ? '1' : '';
  btn.classList.toggle('on', on);
  btn.setAttribute('aria-pressed', String(on));
}
