// Look-ups in the language catalogue and the detection of a file's language from its name and
// first line. Pure functions over constant tables; every look-up ends, at worst, in plain text.
import { languages, type Language } from './language-catalogue';

export { languages, type Language } from './language-catalogue';

/** The plain-text record, the fallback of every look-up. */
export const plainTextLanguage: Language = languages[0];

// Builds a look-up table from lower-cased keys; the first entry holding a key wins.
function tableOf(keysOf: (language: Language) => readonly string[] | undefined): ReadonlyMap<string, Language> {
  const table = new Map<string, Language>();
  for (const language of languages) {
    for (const key of keysOf(language) ?? []) {
      const lower = key.toLowerCase();
      if (!table.has(lower)) table.set(lower, language);
    }
  }
  return table;
}

const byId = tableOf((language) => [language.id]);
const byExtension = tableOf((language) => language.extensions);
const byFileName = tableOf((language) => language.filenames);
const byBaseName = tableOf((language) => language.basenames);
const pickable: readonly Language[] = Object.freeze(languages.filter((language, index) =>
  languages.findIndex((other) => other.id === language.id) === index));

/** The record of a language id; the plain-text record when no record has that id. */
export function languageById(id: string): Language {
  return byId.get(id) ?? plainTextLanguage;
}

/** The record whose extensions hold `extension` (compared in lower case), or null. */
export function languageByExtension(extension: string): Language | null {
  if (!extension) return null;
  return byExtension.get(extension.toLowerCase()) ?? null;
}

/**
 * The lower-case text after the last "." of a file name; "" when the name has no ".", when it
 * ends with one, or when its only "." is its first character (".bashrc" has no extension).
 */
export function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(dot + 1).toLowerCase() : '';
}

/**
 * The record named by a whole file name: an exact name of the file-name table (".bashrc",
 * "Dockerfile"), else the name without its last extension in the base-name table ("Makefile",
 * "CMakeLists.txt"), else a Dockerfile for any name starting with "dockerfile"; all compared in
 * lower case. Null when none applies.
 */
export function languageByFileName(fileName: string): Language | null {
  const lower = fileName.toLowerCase();
  const exact = byFileName.get(lower);
  if (exact) return exact;
  const dot = lower.lastIndexOf('.');
  const base = dot > 0 ? lower.slice(0, dot) : lower;
  const byBase = byBaseName.get(base);
  if (byBase) return byBase;
  if (lower.startsWith('dockerfile')) return languageById('dockerfile');
  return null;
}

/** The first line of a text: up to its first LF, without a CR just before it or a leading BOM. */
function firstLineOf(text: string): string {
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  const lf = text.indexOf('\n');
  if (lf < 0) return text;
  return text.charCodeAt(lf - 1) === 13 ? text.slice(0, lf - 1) : text.slice(0, lf);
}

/**
 * The record that a text's first line points to. A line starting with "#!" picks the first
 * language, in catalogue order, whose interpreter pattern it matches, and a shell script when it
 * matches none; any other line the first language whose content pattern matches it, or null.
 */
export function languageFromContent(text: string): Language | null {
  const line = firstLineOf(text);
  if (line.startsWith('#!')) {
    return languages.find((language) => language.shebang?.test(line)) ?? languageById('shell');
  }
  return languages.find((language) => language.contentRe?.test(line)) ?? null;
}

/** The file name without any folders in front of it (either separator). */
function baseNameOf(name: string): string {
  return name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
}

/**
 * The language of a file, never null: by its whole name, else by its extension, else by the
 * first line of its text, else plain text. `fileName` is the name alone; folders in front of it
 * are ignored.
 */
export function detectLanguage(fileName: string, text: string): Language {
  const name = baseNameOf(fileName);
  return (
    languageByFileName(name) ??
    languageByExtension(extensionOf(name)) ??
    languageFromContent(text) ??
    plainTextLanguage
  );
}

/** The languages offered by the language picker: the catalogue with each id once, in order. */
export function pickableLanguages(): readonly Language[] {
  return pickable;
}
