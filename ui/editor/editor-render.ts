// Markup of the rendering layer and the gutter, and the choice of which lines to draw. Pure
// string work, so it is tested without a browser; the widget only assigns the results.

import { escapeHtml } from './editor-text';
import type { Token } from './tokenize';

/** Top padding of the text in the body and the gutter, px. */
export const PAD_TOP = 6;
/** Left padding of the text in the body, px. */
export const PAD_LEFT = 14;

/**
 * Markup of one line: untokenized text is escaped, each token becomes a `span` of class
 * `tok-<type>`. With `showWhitespace`, spaces draw as "·", a tab as "→" padded with spaces to
 * its tab stop, and a "¶" marker of class `tok-eol` ends the line. With `keepBlanks` (for
 * wrapped lines) spaces and tabs stay real characters, wrapped in `ed-sp` and `ed-tab` spans
 * whose glyphs the style sheet draws on top, so that lines wrap exactly where the text
 * control's lines do.
 */
export function buildLine(line: string, tokens: readonly Token[], showWhitespace: boolean, tabWidth: number, keepBlanks = false): string {
  if (tokens.length === 0 && !showWhitespace) return escapeHtml(line);
  const width = Math.max(1, tabWidth);
  let col = 0;
  const emit = (text: string): string => {
    if (!showWhitespace) return escapeHtml(text);
    let out = '';
    for (const ch of text) {
      if (keepBlanks && (ch === ' ' || ch === '\t')) {
        out += ch === ' ' ? '<span class="ed-sp"> </span>' : '<span class="ed-tab">\t</span>';
      } else if (ch === ' ') {
        out += '·';
        col++;
      } else if (ch === '\t') {
        out += '→';
        col++;
        while (col % width !== 0) {
          out += ' ';
          col++;
        }
      } else {
        out += ch === '&' ? '&amp;' : ch === '<' ? '&lt;' : ch === '>' ? '&gt;' : ch;
        col++;
      }
    }
    return out;
  };
  let html = '';
  let p = 0;
  for (const t of tokens) {
    if (t.start > p) html += emit(line.slice(p, t.start));
    html += `<span class="tok-${t.type}">${emit(line.slice(t.start, t.end))}</span>`;
    p = t.end;
  }
  if (p < line.length) html += emit(line.slice(p));
  if (showWhitespace) html += '<span class="tok-eol">¶</span>';
  return html;
}

/** Markup of gutter rows for the 1-based line numbers `from` to `to`, inclusive. */
export function buildGutterRows(from: number, to: number): string {
  let html = '';
  for (let n = from; n <= to; n++) html += `<div class="ed-ln">${n}</div>`;
  return html;
}

/** A run of lines [from, to) to draw. */
export interface LineWindow {
  from: number;
  to: number;
}

/**
 * The lines in view for a vertical scroll offset and a view height (px), widened by `margin`
 * lines on each side and clamped to the text.
 */
export function visibleWindow(scrollTop: number, viewHeight: number, lineH: number, lineCount: number, margin: number): LineWindow {
  const firstInView = Math.floor((scrollTop - PAD_TOP) / lineH);
  const lastInView = Math.ceil((scrollTop + viewHeight - PAD_TOP) / lineH);
  return {
    from: Math.max(0, Math.min(firstInView - margin, lineCount - 1)),
    to: Math.max(1, Math.min(lastInView + margin, lineCount)),
  };
}

/** True when `inner` lies entirely within `outer`. */
export function windowCovers(outer: LineWindow, inner: LineWindow): boolean {
  return inner.from >= outer.from && inner.to <= outer.to;
}
