// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openDocumentation, trackedHeadingIndex } from './guide-viewer';

const SITE = 'https://vendor.test';

function press(key: string, target: Element): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

const article = () => document.querySelector<HTMLElement>('.guide-content')!;
const activeLinks = () => [...document.querySelectorAll('.guide-toc a.on')].map((link) => link.textContent);

beforeEach(() => {
  // jsdom lays nothing out; scrolling is recorded instead.
  HTMLElement.prototype.scrollTo = vi.fn() as unknown as typeof HTMLElement.prototype.scrollTo;
});
afterEach(() => document.body.replaceChildren());

describe('trackedHeadingIndex', () => {
  it.each([
    [[0, 300, 900], 0],
    [[-500, 40, 600], 1],
    [[-900, -400, 41], 1],
    [[-900, -400, -10], 2],
    [[120, 300], 0],
  ])('picks from the tops %j the heading %i', (tops, index) => {
    expect(trackedHeadingIndex(tops)).toBe(index);
  });
});

describe('openDocumentation', () => {
  it('lists the thirteen sections with the first active, and focuses the text', () => {
    void openDocumentation(vi.fn(), 'en', SITE);
    const links = [...document.querySelectorAll<HTMLAnchorElement>('.guide-toc a')];
    expect(links).toHaveLength(13);
    expect(links[0]!.getAttribute('href')).toBe('#screen');
    expect(links.every((link) => link.tabIndex === -1)).toBe(true);
    expect(activeLinks()).toEqual(['The screen']);
    expect(document.querySelector('.guide-toc')!.getAttribute('aria-label')).toBe('Contents');
    expect(document.activeElement).toBe(article());
    expect(document.querySelector('.dialog.guide-dlg .dlg-title-text')!.textContent).toBe('Documentation');
  });

  it('scrolls to an anchor and marks its contents link at once', () => {
    void openDocumentation(vi.fn(), 'en', SITE);
    document.querySelector<HTMLAnchorElement>('.guide-toc a[href="#search"]')!.click();
    expect(article().scrollTo).toHaveBeenCalledWith(expect.objectContaining({ behavior: 'smooth' }));
    expect(activeLinks()).toEqual(['Find and replace']);
  });

  it('hands web and mail links to the open routine and ignores every other link', () => {
    const openUrl = vi.fn();
    void openDocumentation(openUrl, 'en', SITE);
    const extra = document.createElement('div');
    extra.innerHTML = '<a href="images/a.png">img</a><a href="MAILTO:x@y.z">mail</a><a href="javascript:alert(1)">js</a>';
    article().append(extra);
    for (const link of extra.querySelectorAll('a')) {
      const click = new MouseEvent('click', { bubbles: true, cancelable: true });
      link.dispatchEvent(click);
      expect(click.defaultPrevented).toBe(true);
    }
    document.querySelector<HTMLAnchorElement>('a[href$="/terms.html"]')!.click();
    expect(openUrl.mock.calls).toEqual([['MAILTO:x@y.z'], [`${SITE}/terms.html`]]);
  });

  it('stays open on Enter in the text and closes on Escape', async () => {
    const handle = openDocumentation(vi.fn(), 'en', SITE);
    press('Enter', article());
    expect(document.querySelector('.guide-dlg')).not.toBeNull();
    press('Escape', article());
    await expect(handle).resolves.toBeNull();
    expect(document.querySelector('.overlay')).toBeNull();
  });

  it('shows the English text left to right under an interface written right to left', () => {
    void openDocumentation(vi.fn(), 'ar', SITE);
    expect(article().getAttribute('lang')).toBe('en');
    for (const selector of ['.guide', '.guide-toc', '.guide-content']) expect(document.querySelector(selector)!.getAttribute('dir')).toBe('ltr');
  });
});
