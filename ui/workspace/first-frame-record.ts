// What the page's first frame is drawn from before the interface's script has run: where the
// last start put the bars, the editor and its text, and their colours, kept in local storage.
// The page script writes it (first-frame.ts); a small script written into the page's head
// reads it (ui/first-frame.ts) and hands it to the style sheet as custom properties.

/** Local-storage key of the record: outside the settings prefix, so a settings reset keeps it. */
export const FIRST_FRAME_KEY = 'orveli.firstFrame';

/** Id of the style element that holds the record's properties until the page is built. */
export const FIRST_FRAME_STYLE_ID = 'first-frame-style';

/** One area of the page: its distances from the window's edges, its size and its look. */
export interface FrameBox {
  top: number;
  right: number;
  bottom: number;
  left: number;
  width: number;
  height: number;
  background: string;
  image: string;
  border: string;
  radius: string;
}

/** The editor's text control: its box and the text's look. */
export interface FrameText {
  box: FrameBox;
  font: string;
  padding: string;
  colour: string;
  caret: string;
  tabSize: string;
}

export interface FirstFrameRecord {
  version: 1;
  dark: boolean;
  /** The page's own background (colour, and the picture or gradient when it is short). */
  page: { background: string; image: string };
  boxes: Partial<Record<FrameArea, FrameBox>>;
  text: FrameText | null;
}

/** The areas drawn, and the edges each one keeps when the window's size differs. */
export const FRAME_AREAS = {
  top: 'top',
  tabs: 'top',
  editor: 'all',
  // Inside the editor's box (its rounded corners clip it), at its left.
  gutter: 'inside',
  status: 'bottom',
} as const;

export type FrameArea = keyof typeof FRAME_AREAS;
type Anchor = (typeof FRAME_AREAS)[FrameArea];

// A record is a few kilobytes; anything far larger is not one of ours.
const MAX_RECORD = 64 * 1024;
const MAX_VALUE = 8 * 1024;

const isText = (value: unknown): value is string => typeof value === 'string' && value.length <= MAX_VALUE;
const isLength = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && Math.abs(value) < 1e5;

function readBox(value: unknown): FrameBox | null {
  if (typeof value !== 'object' || value === null) return null;
  const box = value as Record<string, unknown>;
  const { top, right, bottom, left, width, height, background, image, border, radius } = box;
  if (!isLength(top) || !isLength(right) || !isLength(bottom) || !isLength(left) || !isLength(width) || !isLength(height)) return null;
  if (!isText(background) || !isText(image) || !isText(border) || !isText(radius)) return null;
  return { top, right, bottom, left, width, height, background, image, border, radius };
}

/** The record stored as `text`, or null when there is none or it is not a whole record. */
export function parseFirstFrame(text: string | null): FirstFrameRecord | null {
  if (text === null || text.length > MAX_RECORD) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (record.version !== 1 || typeof record.dark !== 'boolean') return null;
  const page = record.page as Record<string, unknown> | null;
  if (typeof page !== 'object' || page === null || !isText(page.background) || !isText(page.image)) return null;
  const boxes: FirstFrameRecord['boxes'] = {};
  const stored = typeof record.boxes === 'object' && record.boxes !== null ? (record.boxes as Record<string, unknown>) : {};
  for (const area of Object.keys(FRAME_AREAS) as FrameArea[]) {
    const box = readBox(stored[area]);
    if (box) boxes[area] = box;
  }
  let frameText: FrameText | null = null;
  const storedText = record.text as Record<string, unknown> | null;
  if (typeof storedText === 'object' && storedText !== null) {
    const box = readBox(storedText.box);
    const { font, padding, colour, caret, tabSize } = storedText;
    if (box && isText(font) && isText(padding) && isText(colour) && isText(caret) && isText(tabSize)) {
      frameText = { box, font, padding, colour, caret, tabSize };
    }
  }
  return { version: 1, dark: record.dark, page: { background: page.background, image: page.image }, boxes, text: frameText };
}

const px = (value: number) => `${Math.round(value * 100) / 100}px`;

// The inset, width and height that keep the edges `anchor` names where the record had them.
function placement(box: FrameBox, anchor: Anchor): [string, string, string] {
  switch (anchor) {
    case 'top':
      return [`${px(box.top)} ${px(box.right)} auto ${px(box.left)}`, 'auto', px(box.height)];
    case 'bottom':
      return [`auto ${px(box.right)} ${px(box.bottom)} ${px(box.left)}`, 'auto', px(box.height)];
    case 'inside':
      return ['0 auto 0 0', px(box.width), 'auto'];
    default:
      return [`${px(box.top)} ${px(box.right)} ${px(box.bottom)} ${px(box.left)}`, 'auto', 'auto'];
  }
}

function boxProperties(box: FrameBox, anchor: Anchor): [string, string][] {
  const [inset, width, height] = placement(box, anchor);
  return [
    ['--ff-inset', inset],
    ['--ff-width', width],
    ['--ff-height', height],
    ['--ff-background', box.background],
    ['--ff-image', box.image || 'none'],
    ['--ff-border', box.border],
    ['--ff-radius', box.radius],
  ];
}

/** One rule of the first frame's recorded sheet: a selector and its custom properties. */
export type FrameRule = [selector: string, properties: [string, string][]];

/**
 * The rules that put `record` on the first frame's elements (the page layer `.first-frame`,
 * one `.ff-<area>` per area, the text control `.first-frame-text`); each sets the custom
 * properties that the first frame's style sheet reads.
 */
export function firstFrameRules(record: FirstFrameRecord): FrameRule[] {
  const rules: FrameRule[] = [
    [
      '.first-frame',
      [
        ['--ff-page-background', record.page.background],
        ['--ff-page-image', record.page.image || 'none'],
        ['color-scheme', record.dark ? 'dark' : 'light'],
      ],
    ],
  ];
  for (const [area, anchor] of Object.entries(FRAME_AREAS) as [FrameArea, Anchor][]) {
    const box = record.boxes[area];
    if (box) rules.push([`.ff-${area}`, boxProperties(box, anchor)]);
  }
  const text = record.text;
  if (text) {
    rules.push([
      '.first-frame-text',
      [
        ...boxProperties(text.box, 'all'),
        ['--ff-font', text.font],
        ['--ff-padding', text.padding],
        ['--ff-colour', text.colour],
        ['--ff-caret', text.caret],
        ['--ff-tab-size', text.tabSize],
      ],
    ]);
  }
  // An empty value would leave the property invalid rather than at its default.
  return rules.map(([selector, properties]) => [selector, properties.filter(([, value]) => value !== '')]);
}
