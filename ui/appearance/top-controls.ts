// The appearance controls of the top bar: the skin label, the bright/dark button, the
// editor font buttons and the zoom group. Every button keeps the focus where it was.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import { zoomFactor, zoomLabel } from './zoom';

/** Runs a command of the controller's table by id. */
export type RunCommand = (id: string) => void;

/**
 * A top-bar button: type button, out of the Tab order, its mouse press suppressed so the
 * caret stays in the editor; the tooltip is the translated text plus the chord in brackets.
 * A button that shows text is named by that text (what a speech user says to press it), the
 * tooltip describing it; a picture-only button is named by its tooltip.
 */
export function topBarButton(cls: string, label: string, tip: string, chord: string, command: string, run: RunCommand): HTMLButtonElement {
  const title = chord ? `${translate(tip)} (${chord})` : translate(tip);
  return makeElement('button', {
    cls,
    text: label,
    attrs: label ? { type: 'button', tabindex: -1, title } : { type: 'button', tabindex: -1, title, 'aria-label': title },
    on: {
      mousedown: (event) => event.preventDefault(),
      click: () => run(command),
    },
  });
}

/** The skin label: a muted span that the skin commands fill with the current skin's name. */
export function buildSkinLabel(): HTMLSpanElement {
  return makeElement('span', { cls: 'skin-label muted' });
}

/** The bright/dark button; its picture and tooltip come from `refreshThemeBtn`. */
export function buildThemeButton(run: RunCommand): HTMLButtonElement {
  return topBarButton('tb-btn icon theme-btn', '', 'Bright / dark colours', 'Ctrl+Shift+B', 'theme.toggle', run);
}

/** The editor font buttons in top-bar order: smaller, size label, larger. */
export interface FontButtons {
  fontOutBtn: HTMLButtonElement;
  fontPctBtn: HTMLButtonElement;
  fontInBtn: HTMLButtonElement;
}

/** The font size as the label shows it ("15px"). */
export function fontLabel(size: number): string {
  return `${size}px`;
}

/** Builds the three editor font buttons, the label showing `size`. */
export function buildFontButtons(size: number, run: RunCommand): FontButtons {
  return {
    fontOutBtn: topBarButton('tb-btn font-btn', 'A\u2212', 'Smaller editor font', 'Ctrl+Alt+-', 'font.out', run),
    fontPctBtn: topBarButton('tb-btn font-pct', fontLabel(size), 'Reset editor font', 'Ctrl+Alt+0', 'font.reset', run),
    fontInBtn: topBarButton('tb-btn font-btn', 'A+', 'Larger editor font', 'Ctrl+Alt+=', 'font.in', run),
  };
}

/** The zoom group and its three buttons. */
export interface ZoomGroup {
  zoomBox: HTMLSpanElement;
  zoomOutBtn: HTMLButtonElement;
  zoomPctBtn: HTMLButtonElement;
  zoomInBtn: HTMLButtonElement;
}

/** Builds the zoom group showing the current factor. */
export function buildZoomGroup(run: RunCommand): ZoomGroup {
  const zoomOutBtn = topBarButton('zoom-btn', '\u2212', 'Zoom out', 'Ctrl+-', 'zoom.out', run);
  const zoomPctBtn = topBarButton('zoom-pct', zoomLabel(), 'Reset zoom', 'Ctrl+0', 'zoom.reset', run);
  const zoomInBtn = topBarButton('zoom-btn', '+', 'Zoom in', 'Ctrl++', 'zoom.in', run);
  const zoomBox = makeElement('span', { cls: 'tb-zoom', attrs: { role: 'group' } }, zoomOutBtn, zoomPctBtn, zoomInBtn);
  refreshZoomGroup({ zoomBox, zoomPctBtn });
  return { zoomBox, zoomOutBtn, zoomPctBtn, zoomInBtn };
}

/** Shows `factor` on the zoom label and marks the group `zoomed` while it is not 100%. */
export function refreshZoomGroup(group: { zoomBox?: HTMLElement | null; zoomPctBtn?: HTMLElement | null }, factor = zoomFactor()): void {
  if (group.zoomPctBtn) group.zoomPctBtn.textContent = zoomLabel(factor);
  group.zoomBox?.classList.toggle('zoomed', factor !== 1);
}
