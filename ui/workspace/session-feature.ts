// Sessions that survive: with the setting on (the default), the open tabs and every unsaved
// text are kept in the host's backup store as the user works, come back at the next start,
// and closing the window keeps the work instead of asking. With it off, closing asks about
// unsaved documents and nothing is kept.

import { isNative } from '../core/bridge';
import { messageBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import { readSetting, writeSetting } from '../core/settings';
import type { App } from './app';
import type { Doc } from './doc';
import type { Feature } from './features';
import { SessionKeeper } from './session-keeper';
import { restoreSessions } from './session-restore';
import { SessionStoreClient, type LoadedSessions } from './session-store';

/** Whether unsaved work is kept when the window closes. */
export function keepsSessions(): boolean {
  return readSetting('keepSessions');
}

/** The documents closing would lose: none kept while the setting is on, all dirty ones otherwise. */
export type UnkeptDocs = (app: App) => Promise<Doc[]>;

// The start's own empty document, replaced by the restored tabs.
function isUntouchedFirstDoc(app: App, doc: Doc | undefined): doc is Doc {
  return doc !== undefined && app.docs.length === 1 && !doc.dirty && doc.drive === undefined && doc.editor.length === 0;
}

export function attachSessions(store: SessionStoreClient = new SessionStoreClient()): Feature {
  let keeper: SessionKeeper | null = null;
  let instance = '';

  // Claims this instance's session, brings back what was kept, and starts keeping.
  async function begin(app: App, restore: boolean): Promise<void> {
    let loaded: LoadedSessions;
    try {
      loaded = await store.load();
    } catch (error) {
      app.toast(translate('Unsaved work cannot be kept: {reason}', { reason: String(error) }), 'error');
      return;
    }
    instance = loaded.instance;
    const current = new SessionKeeper(app, store);
    keeper = current;
    let lost = 0;
    const kept = loaded.sessions.some((session) => session.index !== null || session.texts.length > 0);
    if (restore && kept) {
      const first = app.docs[0];
      const replaceFirst = isUntouchedFirstDoc(app, first);
      const onlyNew = app.docs.length === 1 && first?.drive === undefined;
      const outcome = await restoreSessions(app, store, loaded);
      // Text typed into the first document while the kept tabs were read keeps it.
      const stillUntouched = replaceFirst && !first.dirty && first.drive === undefined && first.editor.length === 0;
      if (stillUntouched && app.docs.length > 1 && app.docs[0] === first) {
        app.docs.splice(0, 1);
        app.lastSaved.delete(first.id);
        first.editor.dispose();
        app.renderTabs();
      } else if (onlyNew && first.dirty && app.docs.includes(first)) {
        // The user is typing there (from the page's first frame on): the kept tabs come back
        // behind it, and the keys go on where they went.
        app.activate(first);
      }
      for (const [doc, time] of outcome.seen) current.markSeen(doc, time);
      lost = outcome.lost;
      const problems: string[] = [];
      if (loaded.setAside !== null) problems.push(translate('The list of kept tabs was damaged; it was moved to {folder}.', { folder: loaded.setAside }));
      if (outcome.lost > 0) problems.push(translate('Some kept tabs or texts could not be read and were left out.'));
      if (problems.length > 0) void messageBox(translate('Kept work'), problems);
    }
    // What was taken over from ended instances goes once this instance keeps it itself; when
    // it was not brought back (keeping turned on while working), it waits for the next start.
    const taken = loaded.sessions.map((session) => session.name).filter((name) => name !== instance);
    // What could not be brought back is moved aside with the rest of its session, not deleted.
    if (restore)
      current.onFirstIndex(async () => {
        for (const name of taken) await store.drop(name, lost > 0).catch(() => undefined);
      });
    if (keeper === current) current.start();
  }

  function end(): void {
    keeper?.stop();
    keeper = null;
  }

  async function toggle(app: App): Promise<void> {
    const on = !keepsSessions();
    writeSetting('keepSessions', on);
    app.toast(translate(on ? 'Unsaved work is kept when the window closes' : 'Closing asks about unsaved work'));
    if (!isNative()) return;
    if (on) {
      await begin(app, false);
      return;
    }
    end();
    // Nothing of this window's work stays behind once the user turned keeping off.
    if (instance) await store.drop(instance).catch(() => undefined);
  }

  return {
    started: (app: App) => {
      if (isNative() && keepsSessions()) void begin(app, true);
    },
    stop: end,
    edited: (_app: App, doc: Doc) => keeper?.edited(doc),
    // The setting is read at the moment of the close: a change made elsewhere (another
    // window of the same profile) counts at once.
    unkeptNow: (app: App) => (keeper && keepsSessions() ? keeper.unkept() : app.docs.filter((doc) => doc.dirty)),
    keepForClose: async (app: App) => {
      if (!keeper || !keepsSessions()) return app.docs.filter((doc) => doc.dirty);
      await keeper.flush();
      return keeper.unkept();
    },
    commands: (app: App) => [
      { id: 'session.keep', title: 'Keep unsaved work when closing', menu: 'Config', run: () => toggle(app), checked: () => keepsSessions() },
    ],
  };
}
