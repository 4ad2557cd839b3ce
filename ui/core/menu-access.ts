// Access keys of the menu names: Alt with a menu's letter opens that menu, and the letter is
// underlined while Alt is down. Each menu takes the first letter of its shown name that no
// earlier menu took and no Alt chord of the keymap runs; a name without such a letter (a
// script typed through an input method) falls back to its English name, whose letter then
// goes unmarked.

// Letters typed through an input method rather than one key press.
const COMPOSED_SCRIPT = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u;
const LETTER = /[\p{L}\p{N}]/u;

/** The access key of each menu (lower case, "" when none is left), in menu order. */
export function menuAccessKeys(shown: readonly string[], english: readonly string[], altChords: ReadonlySet<string>): string[] {
  const used = new Set<string>();
  const free = (letter: string): boolean => {
    if (used.has(letter)) return false;
    // Latin letters and digits of Alt chords are named by their key ("Alt+S").
    return !/^[a-z0-9]$/.test(letter) || !altChords.has(`Alt+${letter.toUpperCase()}`);
  };
  const pick = (name: string): string => {
    for (const char of Array.from(name.toLocaleLowerCase())) {
      if (LETTER.test(char) && !COMPOSED_SCRIPT.test(char) && free(char)) return char;
    }
    return '';
  };
  return shown.map((name, index) => {
    const letter = pick(name) || pick(english[index] ?? '');
    if (letter) used.add(letter);
    return letter;
  });
}

/** The menu whose access key a key press with Alt names, or -1. */
export function menuOfAccessKey(keys: readonly string[], event: Pick<KeyboardEvent, 'key' | 'code'>): number {
  const typed = event.key.toLocaleLowerCase();
  const byKey = keys.findIndex((letter) => letter !== '' && letter === typed);
  if (byKey >= 0) return byKey;
  // A Latin letter from the English name is found by its key on any layout.
  const byCode = /^Key([A-Z])$/.exec(event.code)?.[1]?.toLowerCase();
  return byCode ? keys.findIndex((letter) => letter === byCode) : -1;
}

/** The name's text with the first occurrence of `letter` wrapped in `u` (the name alone when absent). */
export function nameWithAccess(name: string, letter: string): (string | HTMLElement)[] {
  if (!letter) return [name];
  const chars = Array.from(name);
  const at = chars.findIndex((char) => char.toLocaleLowerCase() === letter);
  if (at < 0) return [name];
  const mark = document.createElement('u');
  mark.className = 'access';
  mark.textContent = chars[at]!;
  return [chars.slice(0, at).join(''), mark, chars.slice(at + 1).join('')].filter((part) => part !== '');
}
