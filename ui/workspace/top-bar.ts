// The top bar: brand, menu names, free space, then the skin label and the buttons. Every
// button swallows its mouse press, so a click leaves the caret in the editor.

import { installTopBarFold, type FoldableCommand } from '../appearance/top-bar-fold';
import { makeElement } from '../core/dom';
import { pickList } from '../core/pick-list';
import { flagFor } from '../core/flags';
import { translate, uiLanguageInfo } from '../core/i18n';
import type { App } from './app';
import type { FeaturePlaces } from './features';
import { BOOK_ICON, INFO_ICON } from './icons';
import { PRODUCT_NAME } from './product';

/** A top-bar button with `content` (text or markup of our own) that runs command `id` on a click. */
export function commandButton(app: App, cls: string, content: { text?: string; html?: string }, tooltip: string, id: string): HTMLButtonElement {
  return makeElement('button', {
    cls,
    ...content,
    attrs: { type: 'button', tabindex: '-1', title: tooltip },
    on: {
      mousedown: (event) => event.preventDefault(),
      click: () => void app.exec(id),
    },
  });
}

// A tooltip: the translated text, then the default chord in parentheses (fixed text; it does
// not follow the user's keymap).
const tip = (text: string, chord?: string): string => (chord ? `${translate(text)} (${chord})` : translate(text));

/** The top bar's buttons that the controller owns; the optional ones exist with their command. */
export interface TopButtons {
  formatBtn: HTMLButtonElement | null;
  undoBtn: HTMLButtonElement;
  fontOutBtn: HTMLButtonElement;
  fontPctBtn: HTMLButtonElement;
  fontInBtn: HTMLButtonElement;
  langBtn: HTMLButtonElement;
  guideBtn: HTMLButtonElement | null;
  infoBtn: HTMLButtonElement;
}

/** Builds the top buttons; Format code and Help appear only when their commands are attached. */
export function buildTopButtons(app: App): TopButtons {
  const language = uiLanguageInfo();
  const langBtn = commandButton(app, 'tb-btn lang-btn', { html: flagFor(language.code) }, tip('Language', 'Ctrl+Shift+L'), 'lang');
  langBtn.append(makeElement('span', { cls: 'lang-name', text: language.native }));
  const guideBtn = app.cmdById.has('guide')
    ? commandButton(app, 'tb-btn guide-btn', { html: BOOK_ICON }, tip('Documentation', 'Shift+F1'), 'guide')
    : null;
  guideBtn?.append(makeElement('span', { cls: 'guide-text', text: translate('Help') }));
  return {
    formatBtn: app.cmdById.has('edit.format')
      ? commandButton(app, 'tb-btn fmt-btn', { text: translate('Format code') }, tip('Format code', 'Ctrl+Shift+F'), 'edit.format')
      : null,
    undoBtn: commandButton(app, 'tb-btn undo-btn', { text: translate('Undo') }, tip('Undo', 'Ctrl+Z'), 'edit.undo'),
    fontOutBtn: commandButton(app, 'tb-btn font-btn', { text: 'A\u2212' }, tip('Smaller editor font', 'Ctrl+Alt+-'), 'font.out'),
    fontPctBtn: commandButton(app, 'tb-btn font-pct', { text: `${app.view.fontSize}px` }, tip('Reset editor font', 'Ctrl+Alt+0'), 'font.reset'),
    fontInBtn: commandButton(app, 'tb-btn font-btn', { text: 'A+' }, tip('Larger editor font', 'Ctrl+Alt+='), 'font.in'),
    langBtn,
    guideBtn,
    infoBtn: commandButton(app, 'tb-btn icon info-btn', { html: INFO_ICON }, tip('About Orveli'), 'about'),
  };
}

/** The commands of the top bar that folding can hide, in bar order, with their titles and chords. */
function foldableCommands(app: App, buttons: TopButtons, places: FeaturePlaces): FoldableCommand[] {
  const rows: [HTMLElement | null | undefined, string, string][] = [
    [buttons.formatBtn, 'Format code', 'edit.format'],
    [buttons.undoBtn, 'Undo', 'edit.undo'],
    [buttons.fontOutBtn, 'Smaller editor font', 'font.out'],
    [buttons.fontPctBtn, 'Reset editor font', 'font.reset'],
    [buttons.fontInBtn, 'Larger editor font', 'font.in'],
    [places.zoomBox, 'Zoom out', 'zoom.out'],
    [places.zoomBox, 'Reset zoom', 'zoom.reset'],
    [places.zoomBox, 'Zoom in', 'zoom.in'],
    [buttons.langBtn, 'Interface language', 'lang'],
    [buttons.guideBtn, 'Documentation', 'guide'],
    [buttons.infoBtn, 'About Orveli', 'about'],
    [places.themeBtn, 'Bright / dark colours', 'theme.toggle'],
  ];
  return rows
    .filter((row): row is [HTMLElement, string, string] => row[0] instanceof HTMLElement && app.cmdById.has(row[2]))
    .map(([el, title, command]) => ({ el, title: translate(title), chord: app.keymap?.keysFor(command)[0] ?? '', command }));
}

/** The whole top bar, in its order, with the features' elements in their places; it folds to its width. */
export function buildTopBar(app: App, buttons: TopButtons, places: FeaturePlaces): HTMLDivElement {
  const brand = makeElement('span', { cls: 'brand' }, makeElement('span', { cls: 'brand-mark' }), makeElement('span', { cls: 'brand-name', text: PRODUCT_NAME }));
  const bar = makeElement(
    'div',
    { cls: 'topbar' },
    brand,
    app.menuBarEl,
    makeElement('span', { cls: 'grow' }),
    places.skinLabel,
    buttons.formatBtn,
    buttons.undoBtn,
    buttons.fontOutBtn,
    buttons.fontPctBtn,
    buttons.fontInBtn,
    places.zoomBox,
    buttons.langBtn,
    buttons.guideBtn,
    buttons.infoBtn,
    places.themeBtn,
  );
  installTopBarFold(bar, {
    commands: () => foldableCommands(app, buttons, places),
    run: (command) => void app.exec(command),
    choose: (title, items) => pickList(title, items),
  });
  return bar;
}
