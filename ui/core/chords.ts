// Key chords: the text that names a key press ("Ctrl+S", "Shift+F3", "Num+") and the
// canonical form of a chord text that a user wrote. Pure functions, no DOM needed: a key
// press is described by the few fields of a keyboard event that matter here.

/** The fields of a key press that name its chord (as in a W3C UI Events keyboard event). */
export interface KeyPress {
  /** The key value ("s", "S", "F3", "ArrowUp", " ", "+"). */
  key: string;
  /** The physical key code ("KeyS", "Digit0", "NumpadAdd"). */
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  /** True while the AltGraph modifier is active. */
  altGraph?: boolean;
}

/** Chord names of the keypad's arithmetic keys, by physical key code. */
export const keypadKeyNames: Readonly<Record<string, string>> = Object.freeze({
  NumpadAdd: 'Num+',
  NumpadSubtract: 'Num-',
  NumpadMultiply: 'Num*',
  NumpadDivide: 'Num/',
});

// Presses of these keys alone never run a command: modifiers, and the dead keys of accent
// composition, which only prepare the next character.
const SILENT_KEYS = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Dead']);

/** The key press of a keyboard event, with its AltGraph state. */
export function keyPressOf(event: KeyboardEvent): KeyPress {
  return {
    key: event.key,
    code: event.code,
    ctrlKey: event.ctrlKey,
    metaKey: event.metaKey,
    altKey: event.altKey,
    shiftKey: event.shiftKey,
    altGraph: typeof event.getModifierState === 'function' && event.getModifierState('AltGraph'),
  };
}

/**
 * The chord text of a key press, or "" for a press that names no chord (a modifier alone,
 * a dead key). Letters and digits with Ctrl or Alt are named by their physical key, so that
 * shortcuts stay put on any keyboard layout; a character typed with AltGraph is a plain
 * character; a character typed without Ctrl or Alt is named by itself, without "Shift+".
 */
export function keyChordOf(press: KeyPress): string {
  const { key, code } = press;
  if (SILENT_KEYS.has(key)) return '';
  const ctrl = (press.ctrlKey || press.metaKey) && !press.altGraph;
  const alt = press.altKey && !press.altGraph;
  let name: string;
  if (Object.prototype.hasOwnProperty.call(keypadKeyNames, code)) name = keypadKeyNames[code]!;
  else if (key === ' ') name = 'Space';
  else if (key === 'Escape') name = 'Esc';
  else if (key.startsWith('Arrow')) name = key.slice('Arrow'.length);
  else if (isOneCharacter(key) && !ctrl && !alt) return key;
  else if (code.startsWith('Key') && code.length > 3) name = code.slice(3);
  else if (code.startsWith('Digit') && code.length > 5) name = code.slice(5);
  else name = isOneCharacter(key) ? key.toUpperCase() : key;
  if (name === '') return '';
  const shift = press.shiftKey && (name.length > 1 || ctrl || alt);
  return (ctrl ? 'Ctrl+' : '') + (alt ? 'Alt+' : '') + (shift ? 'Shift+' : '') + name;
}

// One character as the user sees it: a character outside the Basic Multilingual Plane is
// two UTF-16 code units but still one typed character.
function isOneCharacter(text: string): boolean {
  return text.length > 0 && Array.from(text).length === 1;
}

const KEY_ALIASES: ReadonlyMap<string, string> = new Map([
  ['escape', 'Esc'],
  ['esc', 'Esc'],
  ['del', 'Delete'],
  ['delete', 'Delete'],
  ['ins', 'Insert'],
  ['insert', 'Insert'],
  ['return', 'Enter'],
  ['enter', 'Enter'],
  ['pgup', 'PageUp'],
  ['pageup', 'PageUp'],
  ['pgdn', 'PageDown'],
  ['pagedown', 'PageDown'],
  ['space', 'Space'],
  ['tab', 'Tab'],
  ['backspace', 'Backspace'],
  ['home', 'Home'],
  ['end', 'End'],
  ['up', 'Up'],
  ['down', 'Down'],
  ['left', 'Left'],
  ['right', 'Right'],
]);

/**
 * The canonical form of a chord text: modifiers in the order Ctrl, Alt, Shift (unknown
 * modifier words such as "meta" are dropped), key aliases resolved ("pgdn" is "PageDown"),
 * single characters and F-keys in upper case; any other key name stays exactly as written,
 * so a name no key press produces never matches one.
 */
export function normalizeChord(chord: string): string {
  let key: string;
  let modifiers: string[];
  if (chord.endsWith('Num+')) {
    key = 'Num+';
    modifiers = chord.slice(0, -'Num+'.length).split('+');
  } else {
    const parts = chord.split('+');
    key = parts.pop() ?? '';
    modifiers = parts;
    if (key === '' && chord.endsWith('++')) {
      key = '+';
      // "Ctrl++" splits into "Ctrl", "", "": the empty part before the key is not a word.
      modifiers.pop();
    }
  }
  let ctrl = false;
  let alt = false;
  let shift = false;
  for (const word of modifiers) {
    const lower = word.trim().toLowerCase();
    if (lower === 'ctrl' || lower === 'cmd') ctrl = true;
    else if (lower === 'alt') alt = true;
    else if (lower === 'shift') shift = true;
  }
  const trimmed = key.trim();
  const alias = KEY_ALIASES.get(trimmed.toLowerCase());
  let name: string;
  if (alias) name = alias;
  else if (isOneCharacter(trimmed) || /^f\d{1,2}$/i.test(trimmed)) name = trimmed.toUpperCase();
  else name = trimmed;
  return (ctrl ? 'Ctrl+' : '') + (alt ? 'Alt+' : '') + (shift ? 'Shift+' : '') + name;
}
