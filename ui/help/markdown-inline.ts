// Inline Markdown of the documentation: escaping, code spans, bold, italics and links, and
// the plain text and anchor of a heading. Pure; runs without a page.

/** Replaces &, <, > and " by their entities (in that order), so text never becomes markup. */
export function escapeMarkup(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A code span's placeholder: NUL, its index, NUL. NUL characters already in the text are
// replaced first, so the text cannot forge one.
const PLACEHOLDER = /\u0000(\d+)\u0000/g;
const CODE_SPAN = /`([^`]+)`/g;
const BOLD = /\*\*([^*]+)\*\*/g;
// The opening asterisk follows the start or a character that is neither an asterisk nor a
// word character; the inside starts with neither an asterisk nor white space; the closing
// asterisk is not followed by a word character. So 2*3*4 and snake_case stay as written.
const ITALIC = /(^|[^*\p{L}\p{N}_])\*([^*\s][^*]*)\*(?![\p{L}\p{N}_])/gu;
const LINK = /\[([^\]]*)\]\(([^)\s]+)\)/g;
const EXTERNAL_TARGET = /^(?:https?|mailto):/i;
const LINK_TARGET = /^(?:(?:https?|mailto):|#)|^[\w./-]+$/i;

/** True for a link target that leaves the documentation: http:, https: or mailto: in any case. */
export function isExternalTarget(target: string): boolean {
  return EXTERNAL_TARGET.test(target);
}

function renderLink(label: string, target: string): string {
  if (!LINK_TARGET.test(target)) return label;
  const external = isExternalTarget(target) ? ' target="_blank" rel="noopener"' : '';
  return `<a href="${target}"${external}>${label}</a>`;
}

/**
 * The markup of one piece of text: escaped, then code spans (protected from the rules
 * after them), bold, italics and links. A link whose target is neither http:, https:,
 * mailto:, an anchor "#..." nor a plain relative path keeps only its label.
 */
export function renderInline(text: string): string {
  const spans: string[] = [];
  let html = escapeMarkup(text.replace(/\u0000/g, '\uFFFD'));
  html = html.replace(CODE_SPAN, (_whole, inside: string) => {
    spans.push(`<code>${inside}</code>`);
    return `\u0000${spans.length - 1}\u0000`;
  });
  html = html.replace(BOLD, '<strong>$1</strong>');
  html = html.replace(ITALIC, '$1<em>$2</em>');
  html = html.replace(LINK, (_whole, label: string, target: string) => renderLink(label, target));
  return html.replace(PLACEHOLDER, (_whole, index: string) => spans[Number(index)] ?? '');
}

/** A heading's text without backquotes and asterisks, links replaced by their labels, trimmed. */
export function plainHeadingText(text: string): string {
  return text
    .replace(/[`*]/g, '')
    .replace(LINK, (_whole, label: string) => label)
    .trim();
}

/**
 * The anchor of a heading: its plain text lowered, accents dropped, every run of characters
 * other than a-z and 0-9 made one hyphen, hyphens trimmed ("section" when nothing is left);
 * made unique against `used` with -2, -3 ... and recorded there.
 */
export function headingSlug(text: string, used: Set<string>): string {
  const base =
    plainHeadingText(text)
      .toLowerCase()
      .normalize('NFKD')
      .replace(/[\u0300-\u036f]/g, '')
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '') || 'section';
  let slug = base;
  for (let n = 2; used.has(slug); n++) slug = `${base}-${n}`;
  used.add(slug);
  return slug;
}
