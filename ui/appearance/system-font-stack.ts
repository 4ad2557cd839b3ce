// Font stacks cut to the families this system can have. The stacks name system fonts of
// Windows, macOS and Linux alike (script-fonts.ts); on Linux the Windows and macOS ones can
// never be found, yet the desktop window's engine looks each one up with a font match per
// family, size and weight the first time a style uses the stack, which cost the first frame
// hundreds of milliseconds. Characters the remaining families lack still get a system font
// (the engine falls back through the system's own font matching). The desktop window also
// tells the page which families its system has (`__orveliSystemFonts`); the script families
// of the stacks that it lacks are left out too, which changes no face: a family that is absent
// was never drawn with.

import { MONO_SCRIPT_FAMILIES } from './script-fonts';

/** Families that come only with Windows or macOS. */
const WINDOWS_AND_MAC_ONLY = new Set(
  [
    'Segoe UI', 'Segoe UI Arabic', 'Segoe UI Emoji', 'Microsoft YaHei', 'Yu Gothic UI', 'Meiryo', 'Malgun Gothic',
    'Nirmala UI', 'Leelawadee UI', 'Consolas', 'MS Gothic', 'NSimSun',
    'PingFang SC', 'Hiragino Sans', 'Apple SD Gothic Neo', 'Kohinoor Devanagari', 'Kohinoor Bangla', 'Thonburi',
    'Arial Hebrew', 'Geeza Pro', 'Apple Color Emoji', 'Menlo', 'Osaka-Mono', '-apple-system',
  ].map((family) => family.toLowerCase()),
);

// The system families the stacks end with (the skins' own faces are the page's web fonts).
const SCRIPT_FAMILIES = new Set(MONO_SCRIPT_FAMILIES.map((family) => family.toLowerCase()));

declare global {
  interface Window {
    /** The font families of the system, when the desktop window tells them. */
    __orveliSystemFonts?: unknown;
  }
}

// The set made from the list last asked about: the list does not change while the page lives,
// and every skin applied asks again.
let lastInstalled: { told: unknown[]; set: ReadonlySet<string> } | null = null;

/** The system's families in lower case, or null when the page was not told them. */
export function installedFamilies(view: { __orveliSystemFonts?: unknown } | undefined = globalThis.window): ReadonlySet<string> | null {
  const told = view?.__orveliSystemFonts;
  if (!Array.isArray(told)) return null;
  if (lastInstalled?.told !== told) {
    const set = new Set(told.filter((family): family is string => typeof family === 'string').map((family) => family.toLowerCase()));
    lastInstalled = { told, set };
  }
  return lastInstalled.set;
}

/** Whether the page runs on Linux (a desktop one: Android keeps its own fonts). */
export function onLinux(userAgent: string = globalThis.navigator?.userAgent ?? ''): boolean {
  return /\bLinux\b/.test(userAgent) && !/\bAndroid\b/.test(userAgent);
}

/** The entries of a font-family list, each with its quotes, split at the commas between them. */
export function fontFamilies(stack: string): string[] {
  const found: string[] = [];
  let current = '';
  let quote = '';
  for (const ch of stack) {
    if (quote) {
      if (ch === quote) quote = '';
    } else if (ch === "'" || ch === '"') {
      quote = ch;
    } else if (ch === ',') {
      found.push(current.trim());
      current = '';
      continue;
    }
    current += ch;
  }
  found.push(current.trim());
  return found;
}

/** The family an entry of a font-family list names, without its quotes, in lower case. */
export const familyName = (entry: string): string => entry.replace(/^(['"])(.*)\1$/, '$2').trim().toLowerCase();

/**
 * `stack` without the families a Linux system cannot have, when `linux`, and without the
 * script families missing from `installed` (the system's families, when known); otherwise, or when
 * nothing is left out (or nothing would be left), `stack` exactly as given.
 */
export function stackForSystem(stack: string, linux: boolean = onLinux(), installed: ReadonlySet<string> | null = installedFamilies()): string {
  if (!linux || !stack.includes(',')) return stack;
  const all = fontFamilies(stack);
  const absent = (family: string): boolean => installed !== null && SCRIPT_FAMILIES.has(family) && !installed.has(family);
  const kept = all.filter((entry) => !WINDOWS_AND_MAC_ONLY.has(familyName(entry)) && !absent(familyName(entry)));
  return kept.length === all.length || kept.length === 0 ? stack : kept.join(', ');
}
