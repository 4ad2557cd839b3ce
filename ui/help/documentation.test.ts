import { describe, expect, it } from 'vitest';
import { documentationFor } from './documentation';
import { renderMarkdown } from './markdown';

const SECTIONS = ['screen', 'files', 'editing', 'languages', 'search', 'encoding', 'skins', 'zoom', 'interface-language', 'keys', 'associations', 'help', 'legal'];

describe('documentationFor', () => {
  it.each([['en'], ['ar'], ['de'], ['constructor'], ['']])('answers the English text for %j when no own text exists', (code) => {
    const chosen = documentationFor(code, 'https://example.com');
    expect(chosen.code).toBe('en');
    expect(chosen.text.startsWith('# Orveli documentation')).toBe(true);
  });
});

describe('the English documentation', () => {
  const { html, headings } = renderMarkdown(documentationFor('en', 'https://vendor.test').text);

  it('has the title and the thirteen sections with their anchors, in order', () => {
    expect(headings[0]).toEqual({ level: 1, id: 'orveli-documentation', text: 'Orveli documentation' });
    expect(headings.filter((heading) => heading.level === 2).map((heading) => heading.id)).toEqual(SECTIONS);
  });

  it('links the legal pages of the vendor and leaves no placeholder behind', () => {
    expect(html).toContain('<a href="https://vendor.test/terms.html" target="_blank" rel="noopener">');
    expect(html).toContain('<a href="https://vendor.test/policy.html" target="_blank" rel="noopener">');
    expect(html).not.toContain('{site}');
  });

  it('points its anchor links at headings that exist', () => {
    const ids = new Set(headings.map((heading) => heading.id));
    for (const match of html.matchAll(/href="#([^"]+)"/g)) expect(ids.has(match[1]!)).toBe(true);
  });
});
