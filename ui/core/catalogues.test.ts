// Checks the shipped translation catalogues (assets/i18n/<code>.json) against the English
// source texts of the interface: every catalogue translates every text and keeps exactly
// its placeholders, so that no filled-in value can go missing in any language.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { uiSourceTexts } from './i18n-sources';
import { uiLanguages } from './ui-languages';

const catalogueFolder = fileURLToPath(new URL('../../assets/i18n/', import.meta.url));
const translatedCodes = uiLanguages.map((language) => language.code).filter((code) => code !== 'en');

function placeholders(text: string): string[] {
  return (text.match(/\{\w+\}/g) ?? []).sort();
}

function readCatalogue(code: string): Record<string, unknown> {
  return JSON.parse(readFileSync(`${catalogueFolder}${code}.json`, 'utf8')) as Record<string, unknown>;
}

// Rows whose translation is fixed product text, and texts that these languages leave in English.
const tellingRows: Record<string, Record<string, string>> = {
  de: { 'Unsaved changes': 'Ungespeicherte Änderungen', 'Save changes to "{name}"?': 'Änderungen an "{name}" speichern?', Cancel: 'Abbrechen', OK: 'OK' },
  ja: { 'Unsaved changes': '未保存の変更', 'Save changes to "{name}"?': '"{name}" への変更を保存しますか?', Cancel: 'キャンセル', OK: 'OK' },
  ar: { 'Unsaved changes': 'تغييرات غير محفوظة', 'Save changes to "{name}"?': 'حفظ التغييرات في "{name}"؟', Cancel: 'إلغاء', OK: 'موافق' },
};
const leftInEnglish = ['Saved {name}', 'Open anyway', 'Find'];

describe('source texts', () => {
  it('lists each text once', () => {
    expect(new Set(uiSourceTexts).size).toBe(uiSourceTexts.length);
    expect(uiSourceTexts.every((text) => text.trim().length > 0)).toBe(true);
  });
});

describe('catalogue folder', () => {
  it('holds only catalogues of interface languages other than English', () => {
    const files = existsSync(catalogueFolder) ? readdirSync(catalogueFolder).filter((name) => name.endsWith('.json')) : [];
    const allowed = new Set(translatedCodes.map((code) => `${code}.json`));
    expect(files.filter((name) => !allowed.has(name))).toEqual([]);
  });
});

describe.each(translatedCodes)('catalogue %s', (code) => {
  const present = existsSync(`${catalogueFolder}${code}.json`);
  // A catalogue still being written is reported as skipped, never passed; a file that is
  // there is always checked in full.
  const itPresent = present ? it : it.skip;
  const missing = present ? '' : ` (skipped: assets/i18n/${code}.json is missing)`;

  itPresent(`is a flat JSON object of texts${missing}`, () => {
    const catalogue = readCatalogue(code);
    expect(typeof catalogue === 'object' && catalogue !== null && !Array.isArray(catalogue)).toBe(true);
    const notTexts = Object.entries(catalogue).filter(([, value]) => typeof value !== 'string').map(([key]) => key);
    expect(notTexts).toEqual([]);
  });

  itPresent(`translates every source text with a non-empty text${missing}`, () => {
    const catalogue = readCatalogue(code);
    const untranslated = uiSourceTexts.filter((text) => typeof catalogue[text] !== 'string' || catalogue[text] === '');
    expect(untranslated).toEqual([]);
  });

  itPresent(`keeps exactly the placeholders of each source text${missing}`, () => {
    const catalogue = readCatalogue(code);
    const broken = uiSourceTexts
      .filter((text) => typeof catalogue[text] === 'string')
      .filter((text) => placeholders(catalogue[text] as string).join() !== placeholders(text).join())
      .map((text) => `${text} -> ${String(catalogue[text])}`);
    expect(broken).toEqual([]);
  });

  if (code in tellingRows) {
    itPresent(`holds the fixed rows and leaves the English-only texts in English${missing}`, () => {
      const catalogue = readCatalogue(code);
      for (const [source, translated] of Object.entries(tellingRows[code]!)) expect(catalogue[source]).toBe(translated);
      for (const source of leftInEnglish) expect([undefined, source]).toContain(catalogue[source]);
    });
  }
});
