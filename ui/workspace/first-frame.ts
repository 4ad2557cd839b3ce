// The page's first frame: until the interface's script has built the page, index.html shows
// the page's areas as plain boxes (`.first-frame`) and a text control where the editor's text
// begins (`.first-frame-text`), placed and coloured as the last start left them (see
// first-frame-record.ts). What is typed there is not lost: the first document takes it.
// After every start, and whenever the skin or the window changes, the built page is
// recorded again for the next one.

import { familyName, fontFamilies } from '../appearance/system-font-stack';
import type { Editor } from '../editor/editor';
import type { Feature } from './features';
import {
  FIRST_FRAME_KEY,
  FIRST_FRAME_STYLE_ID,
  parseFirstFrame,
  type FirstFrameRecord,
  type FrameArea,
  type FrameBox,
} from './first-frame-record';

/** What the first frame's text control held when the page took its place. */
export interface EarlyText {
  text: string;
  start: number;
  end: number;
  focused: boolean;
}

/** Removes the first frame from `doc` and answers what was typed into it (null: nothing, and no focus). */
export function takeFirstFrame(doc: Document): EarlyText | null {
  const field = doc.querySelector<HTMLTextAreaElement>('.first-frame-text');
  const focused = field !== null && doc.activeElement === field;
  const early =
    field && (field.value !== '' || focused) ? { text: field.value, start: field.selectionStart, end: field.selectionEnd, focused } : null;
  field?.remove();
  doc.querySelector('.first-frame')?.remove();
  doc.getElementById(FIRST_FRAME_STYLE_ID)?.remove();
  return early;
}

/** Types `early` into `editor` as one edit, with the selection and focus it had. */
export function carryEarlyText(editor: Editor, early: EarlyText): void {
  if (early.text !== '') {
    editor.insertText(early.text);
    editor.setSelection(early.start, early.end);
  }
  if (early.focused) editor.focus();
}

// The page's areas, by the element that draws each.
const AREA_ELEMENTS: Record<FrameArea, string> = {
  top: '.topbar',
  tabs: '.tab-strip',
  editor: '.editor-host .ed',
  gutter: '.editor-host .ed-gutter',
  status: '.statusbar',
};

// A wallpaper drawn into a picture is far too long to keep; its colour stands in for it.
const MAX_IMAGE = 4096;

function boxOf(element: Element | null, doc: Document): FrameBox | null {
  const view = doc.defaultView;
  if (!element || !view) return null;
  const rect = element.getBoundingClientRect();
  if (rect.width <= 0 || rect.height <= 0) return null;
  const style = view.getComputedStyle(element);
  const { clientWidth, clientHeight } = doc.documentElement;
  return {
    top: rect.top,
    right: clientWidth - rect.right,
    bottom: clientHeight - rect.bottom,
    left: rect.left,
    width: rect.width,
    height: rect.height,
    background: style.backgroundColor,
    image: style.backgroundImage.length <= MAX_IMAGE ? style.backgroundImage : 'none',
    border: `${style.borderTopWidth} ${style.borderTopStyle} ${style.borderTopColor}`,
    radius: `${style.borderTopLeftRadius} ${style.borderTopRightRadius} ${style.borderBottomRightRadius} ${style.borderBottomLeftRadius}`,
  };
}

// The generic families every web view resolves (`ui-monospace` and `system-ui` are not
// everywhere: they count as named families).
const GENERIC_FAMILIES = new Set(['monospace', 'sans-serif', 'serif', 'cursive', 'fantasy']);

/**
 * The editor's font stack cut to its first family that can draw in the first frame and its
 * closing generic one (monospace when it names none). The first frame shows no text but what
 * is typed before the page is built; each family of a long stack costs the web view a font
 * lookup when the frame is first drawn, found or not, and a web font (`webFamilies`, names in
 * lower case) has no face before the page loads it.
 */
export function firstFrameFamilies(stack: string, webFamilies: ReadonlySet<string> = new Set()): string {
  const families = fontFamilies(stack).filter(Boolean);
  const last = families.at(-1) ?? '';
  const generic = GENERIC_FAMILIES.has(familyName(last)) ? last : 'monospace';
  const first = families.find((family) => !webFamilies.has(familyName(family)));
  return !first || first === generic ? generic : `${first}, ${generic}`;
}

// The families of the page's own font faces (the web fonts' sheet), in lower case.
function webFamilies(doc: Document): Set<string> {
  const families = new Set<string>();
  doc.fonts?.forEach((face) => families.add(familyName(face.family)));
  return families;
}

/** The built page of `doc` as a record, or null while it shows no editor to record. */
export function recordFirstFrame(doc: Document): FirstFrameRecord | null {
  const view = doc.defaultView;
  const field = doc.querySelector('.editor-host .ed-ta');
  const fieldBox = boxOf(field, doc);
  if (!view || !field || !fieldBox || !doc.body) return null;
  const boxes: FirstFrameRecord['boxes'] = {};
  for (const [area, selector] of Object.entries(AREA_ELEMENTS) as [FrameArea, string][]) {
    const box = boxOf(doc.querySelector(selector), doc);
    if (box) boxes[area] = box;
  }
  if (!boxes.editor) return null;
  const page = view.getComputedStyle(doc.body);
  const text = view.getComputedStyle(field);
  const shown = doc.querySelector('.editor-host .ed-hl');
  return {
    version: 1,
    dark: doc.documentElement.getAttribute('data-dark') === '1',
    page: { background: page.backgroundColor, image: page.backgroundImage.length <= MAX_IMAGE ? page.backgroundImage : 'none' },
    boxes,
    text: {
      box: fieldBox,
      font: `${text.fontStyle} ${text.fontWeight} ${text.fontSize} / ${text.lineHeight} ${firstFrameFamilies(text.fontFamily, webFamilies(doc))}`,
      padding: `${text.paddingTop} ${text.paddingRight} ${text.paddingBottom} ${text.paddingLeft}`,
      colour: shown ? view.getComputedStyle(shown).color : text.color,
      caret: text.caretColor,
      tabSize: text.tabSize,
    },
  };
}

/** Stores the record of `doc`'s page when it differs from the stored one; storage failures are ignored. */
export function keepFirstFrame(doc: Document): void {
  const record = recordFirstFrame(doc);
  if (!record) return;
  try {
    const storage = doc.defaultView?.localStorage;
    if (!storage) return;
    const text = JSON.stringify(record);
    if (storage.getItem(FIRST_FRAME_KEY) !== text && parseFirstFrame(text)) storage.setItem(FIRST_FRAME_KEY, text);
  } catch {
    // Storage refused or full: the next start shows the defaults.
  }
}

// Changes come in bursts (a skin sets dozens of properties, a window drag many sizes).
const SETTLE_MS = 1000;

/** Records the page after the start, after a change of skin, zoom or window size, and when the page goes. */
export function attachFirstFrame(doc: Document = document): Feature {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let observer: MutationObserver | null = null;
  const view = doc.defaultView;
  const keep = () => keepFirstFrame(doc);
  const soon = () => {
    clearTimeout(timer);
    timer = setTimeout(keep, SETTLE_MS);
  };
  return {
    started() {
      soon();
      view?.addEventListener('resize', soon);
      view?.addEventListener('pagehide', keep);
      if (view?.MutationObserver) {
        observer = new view.MutationObserver(soon);
        observer.observe(doc.documentElement, { attributes: true, attributeFilter: ['style', 'class', 'data-skin'] });
      }
    },
    stop() {
      clearTimeout(timer);
      observer?.disconnect();
      view?.removeEventListener('resize', soon);
      view?.removeEventListener('pagehide', keep);
    },
  };
}
