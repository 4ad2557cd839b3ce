// The update checker: asks the vendor's manifest at start and every minute, and hands a
// newer release that the user has neither skipped nor put off to `onNotify`. Every failure
// of a check is silent; the next tick simply tries again.
//
//   start ──> tick ──> (timer) tick every intervalMs ... stop
//   tick: notification open? ──yes──> nothing
//           └─no──> checkNow ──nothing──> done
//                       └─manifest──> onNotify (marked open until it completes)

import { PRODUCT_VERSION } from '../workspace/product';
import { isNewerVersion, parseManifest, type UpdateManifest } from './versions';

/** Local-storage key of the skipped version: outside the settings prefix, so a reset keeps it. */
export const SKIP_VERSION_KEY = 'orveli.skipUpdateVersion';

/** The skipped version, or "" when none is stored or the storage cannot be read. */
export function readSkippedVersion(): string {
  try {
    return globalThis.localStorage?.getItem(SKIP_VERSION_KEY) ?? '';
  } catch {
    return '';
  }
}

/** Stores the skipped version as a plain string; a storage failure is ignored. */
export function writeSkippedVersion(version: string): void {
  try {
    globalThis.localStorage?.setItem(SKIP_VERSION_KEY, version);
  } catch {
    // Nothing to do: the version is offered again at the next start.
  }
}

/** What the checker needs of an HTTP answer. */
export interface ManifestResponse {
  ok: boolean;
  status: number;
  text(): Promise<string>;
}

/** The HTTP request routine: a GET of `url` that stops when `init.signal` aborts. */
export type FetchRoutine = (url: string, init: { signal: AbortSignal; cache: RequestCache; credentials: RequestCredentials }) => Promise<ManifestResponse>;

/** How an `UpdateChecker` is built; every member is optional. */
export interface UpdateCheckerOptions {
  /** The installed version; the product's own by default. */
  installedVersion?: string;
  /** Address of the manifest. */
  manifestUrl?: string;
  fetchFn?: FetchRoutine;
  intervalMs?: number;
  timeoutMs?: number;
  /** Called with a release worth showing; the checker waits for it before the next notice. */
  onNotify?: (manifest: UpdateManifest) => unknown;
  getSkip?: () => string;
  setSkip?: (version: string) => void;
}

/** Checks for a newer release; see the file's head for the flow. */
export class UpdateChecker {
  readonly installed: string;
  readonly manifestUrl: string;
  readonly intervalMs: number;
  readonly timeoutMs: number;
  /** Versions put off for this run of the page. */
  readonly dismissed = new Set<string>();
  /** A check is in flight. */
  running = false;
  /** A notification call is in progress. */
  open = false;
  private timer: ReturnType<typeof setInterval> | null = null;
  // Bumped by start and stop, so a start whose first tick outlives a stop makes no timer.
  private generation = 0;
  private readonly fetchFn: FetchRoutine;
  private readonly onNotify: (manifest: UpdateManifest) => unknown;
  private readonly getSkip: () => string;
  private readonly setSkip: (version: string) => void;

  constructor(options: UpdateCheckerOptions = {}) {
    this.installed = options.installedVersion ?? PRODUCT_VERSION;
    this.manifestUrl = options.manifestUrl ?? '';
    this.intervalMs = options.intervalMs ?? 60_000;
    this.timeoutMs = options.timeoutMs ?? 8_000;
    this.fetchFn = options.fetchFn ?? ((url, init) => globalThis.fetch(url, init));
    this.onNotify = options.onNotify ?? (() => undefined);
    this.getSkip = options.getSkip ?? readSkippedVersion;
    this.setSkip = options.setSkip ?? writeSkippedVersion;
  }

  /** Runs one tick at once, then one every `intervalMs`; does nothing while already started. */
  async start(): Promise<void> {
    if (this.timer !== null) return;
    const generation = ++this.generation;
    await this.tick();
    if (generation !== this.generation || this.timer !== null) return;
    this.timer = setInterval(() => void this.tick(), this.intervalMs);
  }

  /** Stops the repeating timer (and a start still in its first tick). */
  stop(): void {
    this.generation++;
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  /** One round: a check, then the notification when there is something to show and none is open. */
  async tick(): Promise<void> {
    if (this.open) return;
    const manifest = await this.checkNow();
    if (!manifest || this.open) return;
    this.open = true;
    try {
      await this.onNotify(manifest);
    } catch {
      // A failed notification is as good as none; the next tick finds the release again.
    } finally {
      this.open = false;
    }
  }

  /** The release worth showing, or null; only one check is in flight at a time. */
  async checkNow(): Promise<UpdateManifest | null> {
    if (this.running) return null;
    this.running = true;
    try {
      const text = await this.fetchWithTimeout();
      const manifest = text === null ? null : parseManifest(text);
      if (!manifest || !isNewerVersion(manifest.version, this.installed)) return null;
      if (manifest.version === this.skipped() || this.dismissed.has(manifest.version)) return null;
      return manifest;
    } catch {
      return null;
    } finally {
      this.running = false;
    }
  }

  /**
   * The manifest's text from a successful (2xx) answer, or null; the request, answer and
   * body together are abandoned after `timeoutMs`.
   */
  async fetchWithTimeout(): Promise<string | null> {
    const controller = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const abandoned = new Promise<null>((resolve) => {
      timer = setTimeout(() => {
        controller.abort();
        resolve(null);
      }, this.timeoutMs);
    });
    const request = (async () => {
      const response = await this.fetchFn(this.manifestUrl, { signal: controller.signal, cache: 'no-store', credentials: 'omit' });
      if (!response.ok || response.status < 200 || response.status > 299) return null;
      return response.text();
    })();
    // A request that fails after it was abandoned must not surface as an unhandled rejection.
    request.catch(() => undefined);
    try {
      return await Promise.race([request, abandoned]);
    } finally {
      clearTimeout(timer);
    }
  }

  /** Puts `version` off for the rest of this run. */
  dismiss(version: string): void {
    this.dismissed.add(version);
  }

  /** Skips `version` for good (until the manifest names another one). */
  skipVersion(version: string): void {
    try {
      this.setSkip(version);
    } catch {
      // Storage failures are silent.
    }
  }

  private skipped(): string {
    try {
      return this.getSkip() ?? '';
    } catch {
      return '';
    }
  }
}
