// The keymap: which chord runs which command. Built from the command table's default chords
// and the user's overrides (the setting `keymap`); an override takes its chords away from
// the defaults of every other command. Also the text format of the keymap editor. Pure.

import { normalizeChord } from './chords';
import { translate } from './i18n';

/** What the key, menu, palette and help code needs to know of one command. */
export interface CommandInfo {
  /** Stable id, the key of the keymap ("file.save"). */
  id: string;
  /** Translated title. */
  title: string;
  /** English name of the menu that lists it; "" for none. */
  menu: string;
  /** Default chord texts. */
  keys: readonly string[];
}

/** Command id to its list of chord texts. */
export type ChordLists = Record<string, readonly string[]>;

/** The effective chords of every command and the command of every chord. */
export class Keymap {
  /** Command id to its effective normalised chords, for every default command in table order. */
  readonly byCmd = new Map<string, string[]>();
  /** Normalised chord to the command it runs. */
  readonly byCombo = new Map<string, string>();

  /**
   * Builds the keymap from `defaults` (in command-table order) and `overrides`. Override ids
   * that name no command are ignored. When two commands end up with one chord, the command
   * later in the table runs it.
   */
  constructor(defaults: ReadonlyMap<string, readonly string[]> | ChordLists, overrides: ChordLists = {}) {
    const entries: [string, readonly string[]][] = defaults instanceof Map ? [...defaults.entries()] : Object.entries(defaults);
    const known = new Set(entries.map(([id]) => id));
    const applied = new Map<string, readonly string[]>();
    for (const [id, chords] of Object.entries(overrides)) {
      if (known.has(id) && Array.isArray(chords)) applied.set(id, chords);
    }
    const taken = new Set<string>();
    for (const chords of applied.values()) for (const chord of chords) taken.add(normalizeChord(String(chord)));
    for (const [id, defaultChords] of entries) {
      const override = applied.get(id);
      let chords = (override ?? defaultChords).map((chord) => normalizeChord(String(chord)));
      if (!override) chords = chords.filter((chord) => !taken.has(chord));
      this.byCmd.set(id, chords);
      for (const chord of chords) this.byCombo.set(chord, id);
    }
  }

  /** The command that `chord` runs, or undefined. */
  commandFor(chord: string): string | undefined {
    return this.byCombo.get(normalizeChord(chord));
  }

  /** The chords of command `id`; empty for an unknown id. */
  keysFor(id: string): string[] {
    return [...(this.byCmd.get(id) ?? [])];
  }

  /** Every command id with its chords, in command-table order. */
  all(): Record<string, string[]> {
    const result: Record<string, string[]> = {};
    for (const [id, chords] of this.byCmd) result[id] = [...chords];
    return result;
  }
}

/** The default chords of a command table, by id, in table order. */
export function defaultChords(commands: readonly CommandInfo[]): Map<string, readonly string[]> {
  return new Map(commands.map((command) => [command.id, command.keys]));
}

/** The first two chords of a list joined with " / ", as menus and the palette show them. */
export function shortKeysText(chords: readonly string[]): string {
  return chords.slice(0, 2).join(' / ');
}

/**
 * Reads the keymap editor's text into the overrides to store: only the commands whose list
 * differs from their defaults, each list as written. Throws an Error with the user's sentence
 * for text that is not JSON (the reader's own message), a value that is not an object, an
 * unknown command id or a value that is not a list; the first error ends the check.
 */
export function parseKeymapText(text: string, defaults: ReadonlyMap<string, readonly string[]>): Record<string, string[]> {
  const value: unknown = JSON.parse(text);
  // Anything but an object would either fail with a confusing "Unknown command" or silently
  // reset every shortcut, so it is refused outright.
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new Error(translate('The shortcuts must be one JSON object.'));
  }
  const overrides: Record<string, string[]> = {};
  for (const [id, chords] of Object.entries(value)) {
    const defaultList = defaults.get(id);
    if (!defaultList) throw new Error(translate('Unknown command "{id}"', { id }));
    if (!Array.isArray(chords)) throw new Error(translate('"{id}" must be a list', { id }));
    const written = chords.map((chord) => chordText(chord));
    if (!sameAsDefaults(written, defaultList)) overrides[id] = written;
  }
  return overrides;
}

// A list element as text: a chord is normally a string, anything else becomes its JSON text
// ("1" for 1, "true" for true), objects included, so nothing reads as "[object Object]".
function chordText(value: unknown): string {
  return typeof value === 'string' ? value : JSON.stringify(value) ?? String(value);
}

// Element for element, in order, the written list is exactly the default one (default
// chords are compared in their normalised form; the written ones as they stand).
function sameAsDefaults(written: readonly string[], defaults: readonly string[]): boolean {
  return written.length === defaults.length && written.every((chord, i) => chord === normalizeChord(defaults[i]!));
}
