// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  applyUiLanguage,
  chooseUiLanguage,
  currentUiLanguage,
  loadCatalogue,
  startUiLanguage,
  switchUiLanguage,
  translate,
  translatePlural,
  uiLanguageInfo,
} from './i18n';
import { uiLanguages } from './ui-languages';

function serveCatalogues(files: Record<string, unknown>): ReturnType<typeof vi.fn> {
  const fetchMock = vi.fn(async (url: string) => {
    const name = /^i18n\/(\w+)\.json$/.exec(url)?.[1];
    if (name === undefined || !(name in files)) return new Response('not found', { status: 404 });
    const body = files[name];
    return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status: 200 });
  });
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

beforeEach(() => {
  localStorage.clear();
});

afterEach(async () => {
  vi.unstubAllGlobals();
  await loadCatalogue('en');
});

describe('interface language table', () => {
  it('lists twenty languages with English first and only Arabic and Urdu right to left', () => {
    expect(uiLanguages).toHaveLength(20);
    expect(uiLanguages[0]!.code).toBe('en');
    expect(uiLanguages.filter((language) => language.rtl).map((language) => language.code)).toEqual(['ar', 'ur']);
  });

  it('answers the English record for an unknown code', () => {
    expect(uiLanguageInfo('xx').code).toBe('en');
    expect(uiLanguageInfo('ja').native).toBe('日本語');
  });
});

describe('start-up language choice', () => {
  it.each([
    ['de', ['fr-FR'], 'de'],
    ['', ['fr-CA', 'en-US'], 'fr'],
    ['', ['sv-SE', 'nb'], 'en'],
    ['xx', ['ja-JP'], 'ja'],
    ['', ['pt-BR'], 'pt'],
    ['', ['zh-TW', 'en'], 'zh'],
    ['', ['EN-gb'], 'en'],
    ['', ['sv', 'UK-UA'], 'uk'],
    ['', [], 'en'],
  ])('stored %j with system list %j starts in %s', (stored, system, expected) => {
    expect(chooseUiLanguage(stored, system)).toBe(expected);
  });

  it('reads the stored code and the browser preferences', () => {
    vi.spyOn(navigator, 'languages', 'get').mockReturnValue(['it-IT', 'en']);
    expect(startUiLanguage()).toBe('it');
    localStorage.setItem('ambrette.lang', '"ko"');
    expect(startUiLanguage()).toBe('ko');
    vi.restoreAllMocks();
  });
});

describe('catalogue and lookup', () => {
  it('translates from the loaded catalogue and falls back to English for missing or empty entries', async () => {
    serveCatalogues({ de: { 'Unsaved changes': 'Ungespeicherte Änderungen', Find: '', 'Saved {name}': 'Gespeichert: {name}' } });
    await loadCatalogue('de');
    expect(currentUiLanguage()).toBe('de');
    expect(translate('Unsaved changes')).toBe('Ungespeicherte Änderungen');
    expect(translate('Find')).toBe('Find');
    expect(translate('Open anyway')).toBe('Open anyway');
    expect(translate('Saved {name}', { name: 'a.txt' })).toBe('Gespeichert: a.txt');
    expect(translate('constructor')).toBe('constructor');
  });

  it.each([
    ['the file is missing', {}],
    ['the file is not JSON', { fr: '{ broken' }],
    ['the file is a list', { fr: ['Close'] }],
  ])('shows English when %s', async (_case, files) => {
    serveCatalogues(files);
    await loadCatalogue('fr');
    expect(currentUiLanguage()).toBe('fr');
    expect(translate('Close')).toBe('Close');
  });

  it('shows English when the request itself fails', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('offline'))));
    await expect(loadCatalogue('es')).resolves.toBeUndefined();
    expect(translate('Close')).toBe('Close');
  });

  it('never fetches for English or for a code outside the table', async () => {
    const fetchMock = serveCatalogues({});
    await loadCatalogue('en');
    await loadCatalogue('../secrets');
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('fetches the catalogue beside the page', async () => {
    const fetchMock = serveCatalogues({ ja: { OK: 'OK' } });
    await loadCatalogue('ja');
    expect(fetchMock).toHaveBeenCalledWith('i18n/ja.json');
  });

  it('keeps the catalogue of the last language asked for when loads overlap', async () => {
    serveCatalogues({ de: { Close: 'Schließen' }, fr: { Close: 'Fermer' } });
    const first = loadCatalogue('de');
    const second = loadCatalogue('fr');
    await Promise.all([first, second]);
    expect(translate('Close')).toBe('Fermer');
  });
});

describe('placeholders', () => {
  it.each([
    ['Saved {name}', { name: 'a.txt' }, 'Saved a.txt'],
    ['Saved {name}', undefined, 'Saved {name}'],
    ['{a} and {b}', { a: 1 }, '1 and {b}'],
    ['{a}{a} {x_1}', { a: 'z', x_1: 0 }, 'zz 0'],
    ['{not a name} {}', { 'not a name': 1 }, '{not a name} {}'],
    ['{toString}', {}, '{toString}'],
  ])('%j with %j gives %j', (text, args, expected) => {
    expect(translate(text, args)).toBe(expected);
  });
});

describe('plural forms', () => {
  it.each([
    [1, 'Replaced 1 occurrence'],
    [0, 'Replaced 0 occurrences'],
    [2, 'Replaced 2 occurrences'],
    [1.5, 'Replaced 1.5 occurrences'],
  ])('count %d gives %j', (count, expected) => {
    expect(translatePlural('Replaced {n} occurrence', 'Replaced {n} occurrences', count)).toBe(expected);
  });

  it('looks both forms up in the catalogue and lets the count win over an n in args', async () => {
    serveCatalogues({ de: { 'Replaced {n} occurrence': '{n} Vorkommen ersetzt ({what})', 'Replaced {n} occurrences': '{n} Vorkommen ersetzt' } });
    await loadCatalogue('de');
    expect(translatePlural('Replaced {n} occurrence', 'Replaced {n} occurrences', 1, { n: 9, what: 'x' })).toBe('1 Vorkommen ersetzt (x)');
    expect(translatePlural('Replaced {n} occurrence', 'Replaced {n} occurrences', 3)).toBe('3 Vorkommen ersetzt');
  });
});

describe('language change', () => {
  it('stores a different code and restarts; the code in force does nothing', async () => {
    await loadCatalogue('en');
    const restart = vi.fn();
    switchUiLanguage('en', restart);
    expect(restart).not.toHaveBeenCalled();
    expect(localStorage.getItem('ambrette.lang')).toBeNull();
    switchUiLanguage('ar', restart);
    expect(restart).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('ambrette.lang')).toBe('"ar"');
  });

  it('marks the page right to left exactly for Arabic and Urdu', async () => {
    serveCatalogues({});
    const root = document.documentElement;
    for (const [code, rtl] of [['ur', true], ['de', false], ['ar', true], ['en', false]] as const) {
      await loadCatalogue(code);
      applyUiLanguage(root);
      expect(root.lang).toBe(code);
      expect(root.classList.contains('rtl-text')).toBe(rtl);
    }
  });
});
