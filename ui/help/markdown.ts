// The Markdown subset of the documentation, as blocks: headings with anchors, rules, code
// blocks, images, notes, lists, tables and paragraphs. Pure; runs without a page. Every
// piece of text goes through the inline renderer, which escapes it first.

import { escapeMarkup, headingSlug, plainHeadingText, renderInline } from './markdown-inline';

export { escapeMarkup, headingSlug, isExternalTarget, plainHeadingText, renderInline } from './markdown-inline';

/** One heading of the rendered text. */
export interface HeadingRecord {
  /** 1 to 4. */
  level: number;
  /** The anchor, the heading element's id. */
  id: string;
  /** The heading's plain text. */
  text: string;
}

/** The rendered text: the markup of all blocks joined by line breaks, and the headings in order. */
export interface RenderResult {
  html: string;
  headings: HeadingRecord[];
}

const HEADING = /^(#{1,4})\s+(.+?)(?:\s*\{#([\w-]+)\})?\s*$/;
const HEADING_START = /^#{1,4}\s/;
const RULE = /^---\s*$/;
const FENCE = '```';
const IMAGE = /^!\[([^\]]*)\]\(([^)\s]*)\)\s*$/;
const BULLET = /^[-*]\s+(.*)$/;
const NUMBERED = /^\d+\.\s+(.*)$/;
const CONTINUATION = /^\s{2,}(\S.*)$/;
const SEPARATOR_CELL = /^:?-{2,}:?$/;

type ListKind = 'ul' | 'ol';

function listItemOf(line: string): { kind: ListKind; text: string } | null {
  const bullet = BULLET.exec(line);
  if (bullet) return { kind: 'ul', text: bullet[1]! };
  const numbered = NUMBERED.exec(line);
  return numbered ? { kind: 'ol', text: numbered[1]! } : null;
}

const isBlank = (line: string): boolean => line.trim() === '';

/** True when `line` opens a block of its own, so it cannot continue a paragraph. */
function startsBlock(line: string): boolean {
  return (
    HEADING_START.test(line) ||
    line.startsWith(FENCE) ||
    line.startsWith('>') ||
    listItemOf(line) !== null ||
    line.trim().startsWith('|') ||
    RULE.test(line) ||
    line.startsWith('![')
  );
}

/** The cells of one table line; a bar after a backslash stays inside its cell. */
export function tableCells(line: string): string[] {
  let inner = line.trim();
  if (inner.startsWith('|')) inner = inner.slice(1);
  if (inner.endsWith('|') && !inner.endsWith('\\|')) inner = inner.slice(0, -1);
  return inner.split(/(?<!\\)\|/).map((cell) => cell.trim().replace(/\\\|/g, '|'));
}

function renderTable(rows: string[][]): string {
  const hasSeparator = rows.length >= 2 && rows[1]!.every((cell) => SEPARATOR_CELL.test(cell));
  const header = hasSeparator ? rows[0]! : null;
  const body = hasSeparator ? rows.slice(2) : rows;
  const row = (cells: string[], tag: 'th' | 'td'): string => `<tr>${cells.map((cell) => `<${tag}>${renderInline(cell)}</${tag}>`).join('')}</tr>`;
  const head = header && header.some((cell) => cell !== '') ? `<thead>${row(header, 'th')}</thead>` : '';
  return `<div class="table-wrap"><table>${head}<tbody>${body.map((cells) => row(cells, 'td')).join('')}</tbody></table></div>`;
}

/**
 * Renders the documentation's Markdown. Never fails: text that matches no rule becomes
 * paragraphs, and an unclosed code block runs to the end of the text.
 */
export function renderMarkdown(text: string): RenderResult {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  const blocks: string[] = [];
  const headings: HeadingRecord[] = [];
  const used = new Set<string>();
  let at = 0;

  while (at < lines.length) {
    const line = lines[at]!;
    if (isBlank(line)) {
      at++;
      continue;
    }

    const heading = HEADING.exec(line);
    if (heading) {
      const level = heading[1]!.length;
      const content = heading[2]!;
      let id = heading[3];
      if (id) used.add(id);
      else id = headingSlug(content, used);
      headings.push({ level, id, text: plainHeadingText(content) });
      blocks.push(`<h${level} id="${escapeMarkup(id)}">${renderInline(content)}</h${level}>`);
      at++;
      continue;
    }

    if (RULE.test(line)) {
      blocks.push('<hr>');
      at++;
      continue;
    }

    if (line.startsWith(FENCE)) {
      const content: string[] = [];
      at++;
      while (at < lines.length && !lines[at]!.startsWith(FENCE)) content.push(escapeMarkup(lines[at++]!));
      at++; // the closing fence (or past the end)
      blocks.push(`<pre><code>${content.join('\n')}</code></pre>`);
      continue;
    }

    const image = IMAGE.exec(line);
    if (image) {
      const alt = image[1]!;
      const caption = alt ? `<figcaption>${renderInline(alt)}</figcaption>` : '';
      blocks.push(`<figure><img src="${escapeMarkup(image[2]!)}" alt="${escapeMarkup(plainHeadingText(alt))}" loading="lazy">${caption}</figure>`);
      at++;
      continue;
    }

    if (line.startsWith('>')) {
      const paragraphs: string[] = [];
      while (at < lines.length && lines[at]!.startsWith('>')) {
        const inside = lines[at++]!.slice(1).replace(/^\s/, '');
        if (!isBlank(inside)) paragraphs.push(`<p>${renderInline(inside)}</p>`);
      }
      blocks.push(`<div class="note">${paragraphs.join('')}</div>`);
      continue;
    }

    const first = listItemOf(line);
    if (first) {
      const items = [first.text.trim()];
      at++;
      while (at < lines.length) {
        const next = lines[at]!;
        const item = listItemOf(next);
        if (item && item.kind === first.kind) {
          items.push(item.text.trim());
        } else if (!item && CONTINUATION.test(next)) {
          items[items.length - 1] = `${items[items.length - 1]} ${next.trim()}`;
        } else {
          break;
        }
        at++;
      }
      blocks.push(`<${first.kind}>${items.map((item) => `<li>${renderInline(item)}</li>`).join('')}</${first.kind}>`);
      continue;
    }

    if (line.trim().startsWith('|')) {
      const rows: string[][] = [];
      while (at < lines.length && lines[at]!.trim().startsWith('|')) rows.push(tableCells(lines[at++]!));
      blocks.push(renderTable(rows));
      continue;
    }

    const parts = [line.trim()];
    at++;
    while (at < lines.length && !isBlank(lines[at]!) && !startsBlock(lines[at]!)) parts.push(lines[at++]!.trim());
    blocks.push(`<p>${renderInline(parts.join(' '))}</p>`);
  }

  return { html: blocks.join('\n'), headings };
}
