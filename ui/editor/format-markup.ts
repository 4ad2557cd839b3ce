// The tag scanner for HTML and XML: depth by open and close tags; script and style content is
// passed over as raw text.

import type { LineScanner, LineShape } from './format-lines';

/** Element names that never take a closing tag (in XML documents as well). */
export const voidElements: ReadonlySet<string> = new Set([
  'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'param', 'source', 'track', 'wbr',
]);

/** A scanner for HTML and XML that carries the raw element (script or style) from line to line. */
export function tagScanner(): LineScanner {
  let raw = '';
  return (line) => {
    const shape = scanTagLine(line, raw);
    raw = shape.raw;
    return shape;
  };
}

// Offset just after the next ">" at or after `from`, or the end of the line.
function afterGt(line: string, from: number): number {
  const gt = line.indexOf('>', from);
  return gt < 0 ? line.length : gt + 1;
}

// The tag name after "<" at `lt`: an ASCII letter then word characters, ":" and "-".
const TAG_NAME = /^\s*([A-Za-z][\w:-]*)/;

/**
 * The shape of one trimmed line, starting with `raw` the name of the script or style element
 * whose content is being passed over (or ""), and the raw element open at its end.
 */
export function scanTagLine(line: string, raw: string): LineShape & { raw: string } {
  let leadClose = 0;
  let delta = 0;
  let atStart = true;
  let i = 0;
  const n = line.length;
  const lower = line.toLowerCase();

  if (raw !== '') {
    const close = lower.indexOf('</' + raw);
    if (close < 0) return { leadClose: 0, delta: 0, raw };
    delta--;
    if (close === 0) leadClose++;
    i = afterGt(line, close);
    raw = '';
    atStart = false;
  }

  while (i < n) {
    const c = line[i];
    if (c !== '<') {
      if (c !== ' ' && c !== '\t') atStart = false;
      i++;
      continue;
    }
    if (line.startsWith('<!--', i)) {
      const end = line.indexOf('-->', i + 4);
      i = end < 0 ? n : end + 3;
      atStart = false;
      continue;
    }
    const next = line[i + 1];
    if (next === '/') {
      delta--;
      if (atStart) leadClose++;
      i = afterGt(line, i + 2);
      continue;
    }
    if (next === '!' || next === '?') {
      i = afterGt(line, i + 2);
      atStart = false;
      continue;
    }
    const tagEnd = afterGt(line, i + 1);
    const tag = line.slice(i, tagEnd);
    const name = (TAG_NAME.exec(tag.slice(1))?.[1] ?? '').toLowerCase();
    const selfClosing = /\/\s*>$/.test(tag) || voidElements.has(name);
    atStart = false;
    if (!selfClosing) delta++;
    if (name === 'script' || name === 'style') {
      const close = lower.indexOf('</' + name, tagEnd);
      if (close >= 0) {
        i = afterGt(line, close);
        delta--;
      } else {
        raw = name;
        i = n;
      }
      continue;
    }
    i = tagEnd;
  }
  return { leadClose, delta, raw };
}
