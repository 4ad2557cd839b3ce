// Names from the file system are shown with their direction controls made visible: an
// override or isolate inside a name can reorder what the user reads, so that
// "a\u202Etxt.exe" would pass for a text file.

// The embedding, override and isolate controls, and the direction marks.
const DIRECTION_CONTROLS = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;

/** `name` with every direction control shown as its code point, "[U+202E]". */
export function visibleName(name: string): string {
  return name.replace(DIRECTION_CONTROLS, (control) => `[U+${control.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}]`);
}
