// The interface language: its choice at start, its catalogue, and the lookup of every
// interface text. English is the source language and needs no catalogue; any other
// language loads `i18n/<code>.json` (a flat JSON object from English source text to
// translation) once per page life, since a change of language restarts the interface.

import { readSetting, writeSetting } from './settings';
import { uiLanguages, type UiLanguage } from './ui-languages';

/** Values that fill `{name}` placeholders. */
export type TextArgs = Readonly<Record<string, unknown>>;

let languageInForce = 'en';
// A Map rather than an object, so that a text such as "constructor" never finds a
// property of Object.prototype.
let catalogue: ReadonlyMap<string, string> = new Map();
let loadGeneration = 0;

const languageByCode = new Map(uiLanguages.map((language) => [language.code, language]));

/** True when `code` is one of the interface languages. */
export function isUiLanguageCode(code: string): boolean {
  return languageByCode.has(code);
}

/**
 * The start-up choice: the stored code when it is an interface language; otherwise the
 * first of the system's preferred languages whose first two letters (lower-cased) are one;
 * otherwise English. Pure, so that the whole table can be tested.
 */
export function chooseUiLanguage(stored: string, systemPreferences: readonly string[]): string {
  if (isUiLanguageCode(stored)) return stored;
  for (const preference of systemPreferences) {
    const code = String(preference).toLowerCase().slice(0, 2);
    if (isUiLanguageCode(code)) return code;
  }
  return 'en';
}

/** The system's preferred languages, most preferred first; empty when it cannot be asked. */
export function systemLanguages(): string[] {
  try {
    const nav = (globalThis as { navigator?: Navigator }).navigator;
    if (!nav) return [];
    if (Array.isArray(nav.languages) && nav.languages.length > 0) return [...nav.languages];
    return typeof nav.language === 'string' && nav.language ? [nav.language] : [];
  } catch {
    return [];
  }
}

/** The interface language to start with, from the stored `lang` setting and the system. */
export function startUiLanguage(): string {
  return chooseUiLanguage(readSetting('lang', ''), systemLanguages());
}

/** Code of the interface language in force. */
export function currentUiLanguage(): string {
  return languageInForce;
}

/** The language record of `code` (default: the language in force); English when unknown. */
export function uiLanguageInfo(code: string = languageInForce): UiLanguage {
  return languageByCode.get(code) ?? uiLanguages[0]!;
}

function parseCatalogue(data: unknown): Map<string, string> {
  const entries = new Map<string, string>();
  if (typeof data !== 'object' || data === null || Array.isArray(data)) return entries;
  for (const [source, translated] of Object.entries(data)) {
    if (typeof translated === 'string') entries.set(source, translated);
  }
  return entries;
}

/**
 * Makes `code` the language in force and loads its catalogue. Never fails: English, an
 * unknown code, a missing file or a file that is not a JSON object all leave the catalogue
 * empty, so every text shows in English. A later call wins over an earlier one still loading.
 */
export async function loadCatalogue(code: string = languageInForce): Promise<void> {
  const generation = ++loadGeneration;
  languageInForce = code;
  catalogue = new Map();
  // Only codes of the table name a file, so a stored code can never point the request
  // anywhere else.
  if (code === 'en' || !isUiLanguageCode(code)) return;
  let loaded: Map<string, string>;
  try {
    const response = await fetch(`i18n/${code}.json`);
    if (!response.ok) return;
    loaded = parseCatalogue(await response.json());
  } catch {
    return;
  }
  if (generation === loadGeneration) catalogue = loaded;
}

/**
 * Replaces each `{name}` (letters, digits, underscores) whose name `args` holds by the
 * value's text form; other placeholders stay as they are, braces included.
 */
export function fillPlaceholders(text: string, args: TextArgs): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(args, name) ? String(args[name]) : whole,
  );
}

/**
 * The interface text for the English source `text`: its catalogue entry when the language
 * in force has a non-empty one, else `text` itself; placeholders are then filled from
 * `args`. Without `args` nothing is replaced.
 */
export function translate(text: string, args?: TextArgs): string {
  const entry = languageInForce === 'en' ? undefined : catalogue.get(text);
  const chosen = entry ? entry : text;
  return args ? fillPlaceholders(chosen, args) : chosen;
}

/**
 * `translate` of `singular` when `count` is exactly 1, else of `plural`, with `{n}` set to
 * `count` (over any `n` in `args`). Both forms are catalogue keys of their own.
 */
export function translatePlural(singular: string, plural: string, count: number, args: TextArgs = {}): string {
  return translate(count === 1 ? singular : plural, { ...args, n: count });
}

/** Reloads the page, which restarts the interface in the stored language. */
function reloadPage(): void {
  globalThis.location?.reload();
}

/**
 * Stores `code` as the interface language and restarts the interface, when it is an
 * interface language other than the one in force; otherwise does nothing.
 */
export function switchUiLanguage(code: string, restart: () => void = reloadPage): void {
  if (code === languageInForce || !isUiLanguageCode(code)) return;
  writeSetting('lang', code);
  restart();
}

/**
 * Marks the page with the language in force: the `lang` attribute, and the class
 * `rtl-text` exactly when the language is written right to left.
 */
export function applyUiLanguage(root: HTMLElement = document.documentElement): void {
  root.lang = languageInForce;
  root.classList.toggle('rtl-text', uiLanguageInfo().rtl === true);
}
