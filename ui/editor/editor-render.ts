// Markup of the rendering layer and the gutter, and the choice of which lines to draw. Pure
// string work, so it is tested without a browser; the widget only assigns the results.

import { escapeHtml } from './editor-text';
import type { Token } from './tokenize';

/** Top padding of the text in the body and the gutter, px. */
export const PAD_TOP = 6;
/** Left padding of the text in the body, px. */
export const PAD_LEFT = 14;

/** A run of one line's drawn text under one class ("" for plain text). */
export interface LineRun {
  cls: string;
  text: string;
}

/**
 * The drawn runs of one line, in order: untokenized text is a plain run, each token a run of
 * class `tok-<type>`. With `showWhitespace`, spaces draw as "·", a tab as "→" padded with
 * spaces to its tab stop, and a "¶" run of class `tok-eol` ends the line. With `keepBlanks`
 * (for wrapped lines) spaces and tabs stay real characters in runs that add the class `ed-sp`
 * or `ed-tab`, whose glyphs the style sheet draws on top, so that lines wrap exactly where the
 * text control's lines do. Runs never nest, so a line can be redrawn run by run in place.
 */
export function lineRuns(line: string, tokens: readonly Token[], showWhitespace: boolean, tabWidth: number, keepBlanks = false): LineRun[] {
  const runs: LineRun[] = [];
  const width = Math.max(1, tabWidth);
  let col = 0;
  const emit = (cls: string, text: string): void => {
    if (!showWhitespace) {
      if (text || cls) runs.push({ cls, text });
      return;
    }
    let out = '';
    let pushed = false;
    const flush = (): void => {
      if (out) runs.push({ cls, text: out });
      pushed ||= out !== '';
      out = '';
    };
    for (const ch of text) {
      if (keepBlanks && (ch === ' ' || ch === '\t')) {
        flush();
        const blank = ch === ' ' ? 'ed-sp' : 'ed-tab';
        runs.push({ cls: cls ? `${cls} ${blank}` : blank, text: ch });
        pushed = true;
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
        out += ch;
        col++;
      }
    }
    flush();
    // An empty token keeps its (empty) run, as its span did.
    if (!pushed && cls) runs.push({ cls, text: '' });
  };
  let p = 0;
  for (const t of tokens) {
    if (t.start > p) emit('', line.slice(p, t.start));
    emit(`tok-${t.type}`, line.slice(t.start, t.end));
    p = t.end;
  }
  if (p < line.length) emit('', line.slice(p));
  if (showWhitespace) runs.push({ cls: 'tok-eol', text: '¶' });
  return runs;
}

/** Markup of one line: its runs (see `lineRuns`), each classed run a `span`. */
export function buildLine(line: string, tokens: readonly Token[], showWhitespace: boolean, tabWidth: number, keepBlanks = false): string {
  let html = '';
  for (const r of lineRuns(line, tokens, showWhitespace, tabWidth, keepBlanks)) {
    html += r.cls ? `<span class="${r.cls}">${escapeHtml(r.text)}</span>` : escapeHtml(r.text);
  }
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
