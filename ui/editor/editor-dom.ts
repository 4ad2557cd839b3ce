// The widget's element tree. The class names are an interface: the style sheet and skins target
// them.

import { translate } from '../core/i18n';

/** The elements of one editor widget. */
export interface EditorElements {
  /** Root `div.ed` with role "presentation": the gutter, then the body. */
  el: HTMLDivElement;
  /** `div.ed-gutter`, holding `gutterInner`. */
  gutter: HTMLDivElement;
  /** `div.ed-gutter-inner`, holding one `div.ed-ln` per drawn line. */
  gutterInner: HTMLDivElement;
  /** `pre.ed-hl`, hidden from assistive technology; holds `hlView`. */
  hl: HTMLPreElement;
  /** `div.ed-hl-view`: the drawn lines, moved as one block to follow the scroll. */
  hlView: HTMLDivElement;
  /** `div.ed-curline`: the bar behind the caret's line. */
  curLine: HTMLDivElement;
  /** `div.ed-overlays`: parent of every mark. */
  overlays: HTMLDivElement;
  /** `textarea.ed-ta`: the text control, named "Editor", with spelling and auto-correction off. */
  ta: HTMLTextAreaElement;
}

/**
 * Builds the tree: root → gutter → inner gutter, and root → body → rendering layer, current-line
 * bar, overlay layer, text control (later children paint over earlier ones).
 */
export function buildEditorElements(doc: Document): EditorElements {
  const div = (cls: string): HTMLDivElement => {
    const el = doc.createElement('div');
    el.className = cls;
    return el;
  };
  const el = div('ed');
  el.setAttribute('role', 'presentation');
  const gutter = div('ed-gutter');
  const gutterInner = div('ed-gutter-inner');
  gutter.append(gutterInner);
  const hl = doc.createElement('pre');
  hl.className = 'ed-hl';
  hl.setAttribute('aria-hidden', 'true');
  const hlView = div('ed-hl-view');
  hl.append(hlView);
  const curLine = div('ed-curline');
  const overlays = div('ed-overlays');
  const ta = doc.createElement('textarea');
  ta.className = 'ed-ta';
  for (const [name, value] of [['spellcheck', 'false'], ['autocapitalize', 'off'], ['autocorrect', 'off'], ['wrap', 'off'], ['aria-label', translate('Editor')]]) {
    ta.setAttribute(name, value);
  }
  const body = div('ed-body');
  body.append(hl, curLine, overlays, ta);
  el.append(gutter, body);
  return { el, gutter, gutterInner, hl, hlView, curLine, overlays, ta };
}
