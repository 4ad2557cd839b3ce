// Release versions (major.minor.patch, anything after the patch ignored) and the rules of
// the update manifest. Pure; runs without a page.

/** The three numbers of a version text, or null when its trimmed form does not begin with them. */
export function parseVersion(text: string): [bigint, bigint, bigint] | null {
  const match = /^(\d+)\.(\d+)\.(\d+)/.exec(String(text).trim());
  return match ? [BigInt(match[1]!), BigInt(match[2]!), BigInt(match[3]!)] : null;
}

/** True when `text` is a version: its trimmed form begins with three dot-separated numbers. */
export function isVersion(text: string): boolean {
  return parseVersion(text) !== null;
}

/**
 * Compares two versions numerically, major, then minor, then patch: -1, 0 or 1. A text that
 * is not a version counts as 0.0.0.
 */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = parseVersion(a) ?? [0n, 0n, 0n];
  const right = parseVersion(b) ?? [0n, 0n, 0n];
  for (let at = 0; at < 3; at++) {
    if (left[at]! < right[at]!) return -1;
    if (left[at]! > right[at]!) return 1;
  }
  return 0;
}

/** True only when both texts are versions and `a` is above `b`. */
export function isNewerVersion(a: string, b: string): boolean {
  return isVersion(a) && isVersion(b) && compareVersions(a, b) > 0;
}

/** A release as the vendor's manifest names it, after its rules were applied. */
export interface UpdateManifest {
  /** The version text, unchanged. */
  version: string;
  /** The download page, always an https:// address. */
  url: string;
  /** Release date, as written. */
  date?: string;
  /** Release notes: the first 40 string entries. */
  notes?: string[];
  /** SHA-256 of the download: 64 hexadecimal digits in lower case. */
  sha256?: string;
}

/** At most this many notes are kept from a manifest. */
export const MAX_MANIFEST_NOTES = 40;

/**
 * The manifest in `text`, or null when it is not JSON, not an object, or its version or
 * address breaks its rule. Optional members that break theirs are dropped; others ignored.
 */
export function parseManifest(text: string): UpdateManifest | null {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof data !== 'object' || data === null || Array.isArray(data)) return null;
  const record = data as Record<string, unknown>;
  const { version, url, date, notes, sha256 } = record;
  if (typeof version !== 'string' || !isVersion(version)) return null;
  // The download address is only ever handed to the browser, and only over HTTPS.
  if (typeof url !== 'string' || !/^https:\/\//i.test(url)) return null;
  const manifest: UpdateManifest = { version, url };
  if (typeof date === 'string') manifest.date = date;
  if (Array.isArray(notes)) manifest.notes = notes.filter((note): note is string => typeof note === 'string').slice(0, MAX_MANIFEST_NOTES);
  if (typeof sha256 === 'string' && /^[0-9a-f]{64}$/i.test(sha256)) manifest.sha256 = sha256.toLowerCase();
  return manifest;
}
