// The settings store: named values kept as JSON text in the web view's local storage, each
// under the key prefix followed by the setting's name. Storage is background work: when it
// is missing, full, refuses access or holds text that is not JSON, readers get their
// default and writers carry on, without a message.

/** Prefix of every local-storage key that this store writes. */
export const SETTINGS_PREFIX = 'ambrette.';

/** The settings in use, with the JSON type each one holds. */
export interface SettingValues {
  /** Interface language code; "" chooses automatically. */
  lang: string;
  /** Id of the skin in force. */
  skin: string;
  /** Skin records imported by the user; their owner checks each record. */
  customSkins: unknown[];
  /** Interface zoom factor. */
  zoom: number;
  /** Editor font size in pixels. */
  fontSize: number;
  tabWidth: number;
  wordWrap: boolean;
  lineNumbers: boolean;
  showWhitespace: boolean;
  /** Brackets and quotes closed as they are typed. */
  closeBrackets: boolean;
  /** Recent-file records; their owner checks each record. */
  recent: unknown[];
  /** Command id to its list of key chords; only the user's overrides. */
  keymap: Record<string, string[]>;
  /** Whether the open tabs and unsaved work are kept when the window closes. */
  keepSessions: boolean;
}

/** Name of a setting in use. */
export type SettingName = keyof SettingValues;

/** The value each setting has when nothing (or nothing usable) is stored. */
export const settingDefaults: Readonly<SettingValues> = Object.freeze({
  lang: '',
  skin: 'corvane',
  customSkins: [],
  zoom: 1,
  fontSize: 15,
  tabWidth: 4,
  wordWrap: false,
  lineNumbers: true,
  showWhitespace: false,
  closeBrackets: true,
  recent: [],
  keymap: {},
  keepSessions: true,
});

// Merely touching `localStorage` can throw (storage disabled, sandboxed page), so every
// access goes through here.
function storage(): Storage | null {
  try {
    const found = (globalThis as { localStorage?: Storage }).localStorage;
    return found ?? null;
  } catch {
    return null;
  }
}

type JsonKind = 'string' | 'number' | 'boolean' | 'array' | 'object';

function jsonKind(value: unknown): JsonKind | null {
  if (Array.isArray(value)) return 'array';
  if (value === null) return null;
  const kind = typeof value;
  if (kind === 'number') return Number.isFinite(value) ? 'number' : null;
  if (kind === 'string' || kind === 'boolean' || kind === 'object') return kind;
  return null;
}

function isSettingName(name: string): name is SettingName {
  return Object.prototype.hasOwnProperty.call(settingDefaults, name);
}

/**
 * The stored value of setting `name`, parsed from its JSON text, or `fallback` when nothing
 * is stored, the storage cannot be read or the text is not valid JSON. For the settings in
 * use a stored value of the wrong JSON type (say a text where a list belongs) also gives
 * `fallback`, so that a damaged entry can never break its reader. Omitting `fallback` for a
 * setting in use means its listed default.
 */
export function readSetting<K extends SettingName>(name: K, fallback?: SettingValues[K]): SettingValues[K];
export function readSetting<T>(name: string, fallback: T): T;
export function readSetting(name: string, fallback?: unknown): unknown {
  const known = isSettingName(name);
  const defaultValue = fallback === undefined && known ? settingDefaults[name] : fallback;
  let text: string | null;
  try {
    text = storage()?.getItem(SETTINGS_PREFIX + name) ?? null;
  } catch {
    return defaultValue;
  }
  if (text === null) return defaultValue;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return defaultValue;
  }
  if (known && jsonKind(value) !== jsonKind(settingDefaults[name])) return defaultValue;
  return value;
}

/** Stores the JSON text of `value` as setting `name`; a full or missing storage is ignored. */
export function writeSetting<K extends SettingName>(name: K, value: SettingValues[K]): void;
export function writeSetting(name: string, value: unknown): void;
export function writeSetting(name: string, value: unknown): void {
  try {
    const text = JSON.stringify(value);
    if (text === undefined) return;
    storage()?.setItem(SETTINGS_PREFIX + name, text);
  } catch {
    // Quota exceeded or storage refused: the setting simply is not remembered.
  }
}

/** Removes every stored setting (keys with the prefix); other keys stay. Failures are ignored. */
export function clearSettings(): void {
  try {
    const store = storage();
    if (!store) return;
    const doomed: string[] = [];
    for (let i = 0; i < store.length; i++) {
      const key = store.key(i);
      if (key !== null && key.startsWith(SETTINGS_PREFIX)) doomed.push(key);
    }
    // Collected first: removing while walking the index would skip keys.
    for (const key of doomed) store.removeItem(key);
  } catch {
    // Storage unavailable: there is nothing we can clear.
  }
}
