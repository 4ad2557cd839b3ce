// A page holding one editor widget and nothing else, for the widget's checks in Chromium. The
// test drives it through window.widget.
import { Editor } from '../../ui/editor/editor';

const area = document.getElementById('area')!;
const editor = new Editor(area, {});
area.append(editor.el);
let changes = 0;
editor.onChange = () => changes++;

// Line elements and gutter rows out of use stay in the page, hidden.
const shown = (parent: Element): HTMLElement[] => [...parent.children].filter((el): el is HTMLElement => !(el as HTMLElement).hidden);

// The box of `len` characters from column `col` of the drawn line whose text is `line`.
function drawnBox(line: string, col: number, len: number): DOMRect | null {
  const view = editor.hl.firstElementChild!;
  const el = shown(view).find((l) => (l.textContent ?? '').replace(/\n$/, '') === line);
  if (!el) return null;
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  let seen = 0;
  let started = false;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const size = node.textContent!.length;
    if (!started && col < seen + size) {
      range.setStart(node, col - seen);
      started = true;
    }
    if (started && col + len <= seen + size) {
      range.setEnd(node, col + len - seen);
      return range.getBoundingClientRect();
    }
    seen += size;
  }
  return null;
}

const box = (el: Element | null): DOMRect | null => el?.getBoundingClientRect() ?? null;

(window as unknown as { widget: unknown }).widget = {
  editor,
  changes: () => changes,
  drawnBox,
  /** The gutter row showing 1-based line `n`. */
  rowBox: (n: number) => box(shown(editor.gutterInner).find((r) => r.textContent === String(n)) ?? null),
  markBoxes: (cls: string) => editor.marks.filter((m) => m.cls === cls).map((m) => box(m.el)),
  /** Resolves after the next frame has been drawn. */
  frame: () => new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0))),
};
