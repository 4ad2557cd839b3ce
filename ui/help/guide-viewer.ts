// The documentation viewer: a large dialog with the contents on one side and the rendered
// text on the other. Anchor links scroll the text, web and mail links go to the caller's
// open routine, every other link does nothing; the contents follow the scrolling.

import sheet from './guide.css?inline';
import { addLateSheet } from '../core/late-module';
import { showDialog, type DialogHandle } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { currentUiLanguage, translate, uiLanguageInfo } from '../core/i18n';
import { vendorBase } from '../workspace/product';
import { documentationFor } from './documentation';
import { isExternalTarget, renderMarkdown } from './markdown';

// A late module: its style joins the page when it is first loaded.
addLateSheet(sheet);

/** Space between the top of the text area and a heading scrolled to. */
const SCROLL_MARGIN_PX = 8;
/** A heading counts as reached once its top is this close to the top of the text area. */
const TRACK_MARGIN_PX = 40;
/** The longest a clicked contents link stays active while the text scrolls to it. */
const PIN_MS = 3000;

/** Marks exactly one contents link as the active one. */
function setActive(links: readonly HTMLElement[], active: HTMLElement | undefined): void {
  for (const link of links) link.classList.toggle('on', link === active);
}

/**
 * The index of the last heading whose top lies at most 40px below the top of the visible
 * text, or 0 when none does. `tops` are the headings' distances from that top, in order.
 */
export function trackedHeadingIndex(tops: readonly number[]): number {
  let index = 0;
  tops.forEach((top, at) => {
    if (top <= TRACK_MARGIN_PX) index = at;
  });
  return index;
}

/**
 * Builds and opens the viewer for interface language `code` (the English text when there is
 * none). Links to http:, https: and mailto: go to `openUrl`, whose failures are the caller's
 * to show. Answers the dialog's handle.
 */
export function openDocumentation(openUrl: (url: string) => void, code: string = currentUiLanguage(), site: string = vendorBase()): DialogHandle<true> {
  const chosen = documentationFor(code, site);
  const { html, headings } = renderMarkdown(chosen.text);
  // The language of the text shown decides the direction, not the interface language.
  const dir = uiLanguageInfo(chosen.code).rtl ? 'rtl' : 'ltr';

  const sections = headings.filter((heading) => heading.level === 2);
  const links = sections.map((heading) =>
    makeElement('a', { cls: 'guide-toc-link', text: heading.text, attrs: { href: `#${heading.id}`, tabindex: '-1' } }),
  );
  const toc = makeElement(
    'nav',
    { cls: 'guide-toc', attrs: { 'aria-label': translate('Contents'), dir } },
    makeElement('div', { cls: 'guide-toc-title', text: translate('Contents') }),
    ...links,
  );
  const article = makeElement('article', { cls: 'guide-content', attrs: { tabindex: '0', lang: chosen.code, dir } });
  // The renderer escapes every piece of text; only its own markup reaches the page.
  article.innerHTML = html;
  const container = makeElement('div', { cls: 'guide', attrs: { dir } }, toc, article);
  setActive(links, links[0]);

  // Looked up by comparison rather than by selector, so no anchor needs escaping.
  const byId = (id: string): HTMLElement | null => [...article.querySelectorAll<HTMLElement>('[id]')].find((element) => element.id === id) ?? null;
  const headingElements = sections.map((heading) => byId(heading.id));
  let pinnedUntil = 0;

  const track = (): void => {
    if (Date.now() < pinnedUntil) return;
    const top = article.getBoundingClientRect().top;
    const tops = headingElements.map((element) => (element ? element.getBoundingClientRect().top - top : Infinity));
    setActive(links, links[trackedHeadingIndex(tops)]);
  };
  article.addEventListener('scroll', track, { passive: true });
  // The end of the travel, or the user scrolling on their own, hands the contents back to
  // the tracking.
  const unpin = (): void => {
    pinnedUntil = 0;
  };
  for (const name of ['scrollend', 'wheel', 'keydown', 'pointerdown', 'touchstart'] as const) article.addEventListener(name, unpin, { passive: true });

  const scrollToAnchor = (id: string, from: HTMLElement): void => {
    const target = byId(id);
    if (!target) return;
    const top = target.getBoundingClientRect().top - article.getBoundingClientRect().top + article.scrollTop - SCROLL_MARGIN_PX;
    // A contents link stays active while the text travels, also when the section is too
    // near the end to reach the top.
    const link = links.indexOf(from as HTMLAnchorElement);
    if (link >= 0) {
      setActive(links, links[link]);
      pinnedUntil = Date.now() + PIN_MS;
    }
    article.scrollTo({ top: Math.max(0, top), behavior: 'smooth' });
  };

  container.addEventListener('click', (event) => {
    const anchor = event.target instanceof Element ? event.target.closest('a') : null;
    if (!anchor || !container.contains(anchor)) return;
    event.preventDefault();
    const target = anchor.getAttribute('href') ?? '';
    if (target.startsWith('#')) scrollToAnchor(target.slice(1), anchor);
    else if (isExternalTarget(target)) openUrl(target);
  });

  return showDialog<true>(translate('Documentation'), container, {
    cls: 'guide-dlg',
    closeX: true,
    buttons: [{ label: translate('Close'), value: true, primary: true }],
    focus: () => article,
    keys: (event) => {
      if (event.key !== 'Enter' || event.isComposing) return false;
      // Enter in the text reads on; on a link it follows the link; neither closes the viewer.
      if (event.target === article) return true;
      if (event.target instanceof HTMLAnchorElement && container.contains(event.target)) {
        event.target.click();
        return true;
      }
      return false;
    },
  });
}
