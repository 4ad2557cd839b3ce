import { describe, expect, it } from 'vitest';
import { escapeMarkup, headingSlug, plainHeadingText, renderInline, renderMarkdown, tableCells } from './markdown';

describe('renderInline', () => {
  it.each([
    ['escapes markup before any rule', '<img src=x onerror="alert(1)"> & co', '&lt;img src=x onerror=&quot;alert(1)&quot;&gt; &amp; co'],
    ['keeps asterisks inside a code span as written', 'run `a **b** *c*` now', 'run <code>a **b** *c*</code> now'],
    ['escapes the inside of a code span', '`<b>`', '<code>&lt;b&gt;</code>'],
    ['makes bold text', 'a **bold** b', 'a <strong>bold</strong> b'],
    ['makes a word between blanks italic', 'a *word* b', 'a <em>word</em> b'],
    ['leaves 2*3*4 alone', '2*3*4', '2*3*4'],
    ['leaves snake_case_word alone', 'snake_case_word', 'snake_case_word'],
    ['needs no blank after the opening asterisk', 'a * b * c', 'a * b * c'],
    ['does not italicise inside a word', 'x*y*', 'x*y*'],
    ['links to the web in a new context', '[site](https://example.com/a?b=1&c=2)', '<a href="https://example.com/a?b=1&amp;c=2" target="_blank" rel="noopener">site</a>'],
    ['treats the scheme of a mail link in any case', '[mail](MAILTO:a@b.c)', '<a href="MAILTO:a@b.c" target="_blank" rel="noopener">mail</a>'],
    ['links to an anchor in place', '[keys](#keys)', '<a href="#keys">keys</a>'],
    ['links to a relative path in place', '[pic](images/a.png)', '<a href="images/a.png">pic</a>'],
    ['keeps only the label of another scheme', '[x](ftp:x) [y](javascript:alert(1))', 'x y)'],
    ['keeps only the label of a data address', '[d](data:text/html,hi)', 'd'],
    ['cannot be tricked by a NUL in the text', 'a\u00000\u0000 `c`', 'a\uFFFD0\uFFFD <code>c</code>'],
  ])('%s', (_name, source, html) => {
    expect(renderInline(source)).toBe(html);
  });
});

describe('headings', () => {
  it('anchors repeated and empty headings apart', () => {
    const used = new Set<string>();
    expect(['Intro', 'Intro', 'Intro', '!!!', '???', 'Café au lait', '**Bold** `code` [link](#x)'].map((text) => headingSlug(text, used))).toEqual([
      'intro',
      'intro-2',
      'intro-3',
      'section',
      'section-2',
      'cafe-au-lait',
      'bold-code-link',
    ]);
  });

  it('gives plain text without marks and with link labels', () => {
    expect(plainHeadingText('  **The** `screen` and [keys](#keys) ')).toBe('The screen and keys');
  });

  it('records each heading with its explicit or derived anchor', () => {
    const result = renderMarkdown('# Title\n## Same\n## Same {#mine}\n### Same\n##### not a heading\n## *Em* {#same}\n## Tight{#tight}  ');
    expect(result.headings).toEqual([
      { level: 1, id: 'title', text: 'Title' },
      { level: 2, id: 'same', text: 'Same' },
      { level: 2, id: 'mine', text: 'Same' },
      { level: 3, id: 'same-2', text: 'Same' },
      { level: 2, id: 'same', text: 'Em' },
      { level: 2, id: 'tight', text: 'Tight' },
    ]);
    expect(result.html).toContain('<h2 id="mine">Same</h2>');
    expect(result.html).toContain('<p>##### not a heading</p>');
    expect(result.html).toContain('<h2 id="same"><em>Em</em></h2>');
  });

  it('escapes markup in a heading', () => {
    const { html, headings } = renderMarkdown('## <img src=x onerror=alert(1)>');
    expect(html).toBe('<h2 id="img-src-x-onerror-alert-1">&lt;img src=x onerror=alert(1)&gt;</h2>');
    expect(headings[0]!.text).toBe('<img src=x onerror=alert(1)>');
  });
});

describe('renderMarkdown blocks', () => {
  it.each([
    ['joins paragraph lines with blanks', 'one\n  two\n\nthree', '<p>one two</p>\n<p>three</p>'],
    ['reads CR LF and lone CR as line breaks', 'a\r\n\r\nb\rc', '<p>a</p>\n<p>b c</p>'],
    ['draws a rule', '---  ', '<hr>'],
    ['keeps a code block as escaped text', '```ts\nlet a = *b* < 2;\n\n```\nafter', '<pre><code>let a = *b* &lt; 2;\n</code></pre>\n<p>after</p>'],
    ['runs an unclosed code block to the end', '```\nx\ny', '<pre><code>x\ny</code></pre>'],
    ['shows an image with its caption', '![A *cat*](images/cat.png)', '<figure><img src="images/cat.png" alt="A cat" loading="lazy"><figcaption>A <em>cat</em></figcaption></figure>'],
    ['shows an image without alt text uncaptioned', '![](a.png)', '<figure><img src="a.png" alt="" loading="lazy"></figure>'],
    ['gathers note lines', '> first\n>\n>second', '<div class="note"><p>first</p><p>second</p></div>'],
    ['continues a list item on an indented line', '- one\n  more\n- two', '<ul><li>one more</li><li>two</li></ul>'],
    ['gives two lists for a numbered list followed by a bulleted one', '1. a\n2. b\n- c', '<ol><li>a</li><li>b</li></ol>\n<ul><li>c</li></ul>'],
    ['ends a paragraph where a block starts', 'text\n- item\nmore\n> note', '<p>text</p>\n<ul><li>item</li></ul>\n<p>more</p>\n<div class="note"><p>note</p></div>'],
    ['reads a table with a header', '| Key | Does |\n|:---|---:|\n| `Ctrl+S` | Save |', '<div class="table-wrap"><table><thead><tr><th>Key</th><th>Does</th></tr></thead><tbody><tr><td><code>Ctrl+S</code></td><td>Save</td></tr></tbody></table></div>'],
    ['reads a table without a separator as body only', '| a | b |\n| c | d |', '<div class="table-wrap"><table><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></tbody></table></div>'],
    ['leaves out a header of empty cells', '| | |\n|--|--|\n| x | y |', '<div class="table-wrap"><table><tbody><tr><td>x</td><td>y</td></tr></tbody></table></div>'],
  ])('%s', (_name, source, html) => {
    expect(renderMarkdown(source).html).toBe(html);
  });

  it('keeps an escaped bar inside its cell', () => {
    expect(tableCells('| a \\| b | c |')).toEqual(['a | b', 'c']);
    expect(renderMarkdown('| a \\| b |').html).toContain('<td>a | b</td>');
  });

  it('escapes markup in paragraphs, notes, list items and cells', () => {
    const attack = '<img src=x onerror=alert(1)>';
    const { html } = renderMarkdown([attack, '', `> ${attack}`, '', `- ${attack}`, '', `| ${attack} |`, '', `![${attack}](x" onerror="y)`].join('\n'));
    expect(html).not.toMatch(/<img src=x/);
    expect(html).not.toContain('onerror="');
  });
});
