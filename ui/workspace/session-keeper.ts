// Keeps the open tabs and every unsaved text in the host's backup store while the user works:
// a text goes out a moment after typing pauses, and at least every couple of seconds while
// typing goes on; the list of tabs whenever it changes. One pass runs at a time, off the key
// path (a timer), so a keystroke never waits for a backup.

import { errorText } from '../core/errors';
import { translate } from '../core/i18n';
import type { Doc } from './doc';
import { tabRecordOf, type SessionIndex } from './session-record';
import { randomName, type SessionStoreClient } from './session-store';

/** A pause after which an unsaved text is kept. */
export const KEEP_AFTER_PAUSE_MS = 700;
/** The longest an unsaved text waits while the user keeps typing. */
export const KEEP_AT_LATEST_MS = 1800;
/** How often the keeper looks. */
export const KEEPER_TICK_MS = 200;

interface Tracked {
  /** Edits seen; the text kept is that of edit `kept`. */
  version: number;
  kept: number;
  /** Whether the store holds a text of this document at all. */
  stored: boolean;
  /** The last edit, and the first edit not kept yet. */
  lastEdit: number;
  firstUnkept: number;
  /** A failure already told for the current version. */
  failed: boolean;
}

/** What the keeper needs of the controller. */
export interface KeeperHost {
  readonly docs: readonly Doc[];
  readonly active: Doc | null;
  toast(text: string, kind?: 'info' | 'error'): void;
}

export class SessionKeeper {
  private readonly tracked = new Map<Doc, Tracked>();
  // The file's time the user saw at start for a document kept over a changed file.
  private readonly seen = new Map<Doc, number>();
  // Text names are unique to this page, so a reloaded page never writes over a text that the
  // list of the page before it still names.
  private readonly prefix = randomName(6);
  private lastIndex = '';
  private running: Promise<void> | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;
  private afterFirstIndex: (() => Promise<void>) | null = null;

  constructor(
    private readonly host: KeeperHost,
    private readonly store: SessionStoreClient,
    private readonly now: () => number = () => Date.now(),
  ) {}

  /** Looks every few hundred milliseconds until stopped. */
  start(): void {
    this.timer ??= setInterval(() => void this.pass(false), KEEPER_TICK_MS);
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  /** Runs `then` once, after the first list of tabs is in the store. */
  onFirstIndex(then: () => Promise<void>): void {
    this.afterFirstIndex = then;
  }

  /** Remembers the file time the user saw for `doc` (kept over a changed or deleted file). */
  markSeen(doc: Doc, time: number): void {
    this.seen.set(doc, time);
  }

  /** An edit of `doc`. */
  edited(doc: Doc): void {
    const entry = this.entryOf(doc);
    const now = this.now();
    if (entry.kept === entry.version) entry.firstUnkept = now;
    entry.version++;
    entry.lastEdit = now;
    entry.failed = false;
  }

  /** Keeps everything now, waiting for a pass under way first. */
  async flush(): Promise<void> {
    await this.running;
    await this.pass(true);
  }

  /** The documents whose unsaved text is not (or not wholly) in the store. */
  unkept(): Doc[] {
    return this.host.docs.filter((doc) => {
      if (!doc.dirty) return false;
      const entry = this.tracked.get(doc);
      return !entry || !entry.stored || entry.kept !== entry.version;
    });
  }

  /** One pass: the texts that are due, then the list of tabs if it changed. */
  pass(force: boolean): Promise<void> {
    if (this.running) return this.running;
    this.running = this.keepDue(force).finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private entryOf(doc: Doc): Tracked {
    let entry = this.tracked.get(doc);
    if (!entry) {
      // A document first seen with unsaved text (a restored one) is due at once.
      const now = this.now();
      entry = { version: doc.dirty ? 1 : 0, kept: 0, stored: false, lastEdit: 0, firstUnkept: now - KEEP_AT_LATEST_MS, failed: false };
      this.tracked.set(doc, entry);
    }
    return entry;
  }

  private isDue(entry: Tracked, force: boolean): boolean {
    if (entry.kept === entry.version || entry.failed) return false;
    const now = this.now();
    return force || now - entry.lastEdit >= KEEP_AFTER_PAUSE_MS || now - entry.firstUnkept >= KEEP_AT_LATEST_MS;
  }

  private async keepDue(force: boolean): Promise<void> {
    for (const doc of [...this.tracked.keys()]) {
      if (this.host.docs.includes(doc)) continue;
      this.tracked.delete(doc);
      this.store.forget(this.keyOf(doc));
    }
    for (const doc of [...this.host.docs]) {
      const entry = this.entryOf(doc);
      if (!doc.dirty) {
        // Saved or back at its saved text: the next list drops its kept text.
        if (entry.stored) this.store.forget(this.keyOf(doc));
        entry.stored = false;
        entry.kept = entry.version;
        continue;
      }
      if (!this.isDue(entry, force)) continue;
      const version = entry.version;
      try {
        await this.store.writeText(this.keyOf(doc), doc.editor.snapshot());
        entry.kept = version;
        entry.stored = true;
      } catch (error) {
        entry.failed = true;
        this.host.toast(translate('Unsaved changes of "{name}" cannot be kept: {reason}', { name: doc.name, reason: errorText(error) }), 'error');
      }
    }
    const index = JSON.stringify(this.index());
    if (index === this.lastIndex) return;
    try {
      await this.store.saveIndex(JSON.parse(index) as SessionIndex);
      this.lastIndex = index;
    } catch {
      // Tried again on the next pass.
      return;
    }
    const then = this.afterFirstIndex;
    this.afterFirstIndex = null;
    await then?.().catch(() => undefined);
  }

  private keyOf(doc: Doc): string {
    return `${this.prefix}${doc.id}`;
  }

  /** The list of tabs as the store should have it now. */
  index(): SessionIndex {
    const tabs = this.host.docs.map((doc) => {
      const entry = this.tracked.get(doc);
      const text = doc.dirty && entry?.stored ? `${this.keyOf(doc)}.txt` : undefined;
      return tabRecordOf(doc, text, this.seen.get(doc));
    });
    return { version: 1, active: this.host.active ? this.host.docs.indexOf(this.host.active) : -1, tabs };
  }
}
