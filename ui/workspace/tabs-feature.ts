// Moving between tabs from the keyboard, attached to the controller: the next and previous
// tab in the row, the last used tab (held modifier walks further back), the nth tab, and the
// list of every open tab, which the button at the end of the tab row opens too.

import { pickList, type PickItem } from '../core/dialogs';
import { translate } from '../core/i18n';
import type { App } from './app';
import type { CommandRow } from './command-table';
import { tabLabel, type Doc } from './doc';
import { folderOf } from './doc-names';
import type { Feature } from './features';
import { buildTabStrip } from './tab-row';
import { neighbourId, RecentTabs } from './tab-switcher';

/** How many tabs have a command of their own (Alt+1 to Alt+9). */
export const NUMBERED_TABS = 9;

/** The rows of the open-tabs list: the tab's label, its folder as the hint. */
export function openTabItems(docs: readonly Doc[]): PickItem<number>[] {
  return docs.map((doc) => ({ label: tabLabel(doc), hint: folderOf(doc) ?? '', value: doc.id }));
}

/** The list of open tabs; the chosen one is shown. */
export async function listOpenTabs(app: App): Promise<void> {
  if (app.docs.length === 0) return;
  const start = app.active ? app.docs.indexOf(app.active) : 0;
  const id = await pickList(translate('Open tabs'), openTabItems(app.docs), { start, placeholder: translate('Filter...') });
  const doc = app.docs.find((open) => open.id === id);
  if (doc) app.activate(doc);
}

/** The tab-switching feature: its commands, the recent order, the list button. */
export function attachTabSwitching(): Feature {
  const recent = new RecentTabs();
  // Whether Ctrl, Alt or Meta is down right now, as the last key or mouse event told.
  let modifierDown = false;
  let attached: App | null = null;
  let listButton: HTMLButtonElement | null = null;

  const ids = (app: App): number[] => app.docs.map((doc) => doc.id);
  const show = (app: App, id: number | null): void => {
    const doc = app.docs.find((open) => open.id === id);
    if (doc) app.activate(doc);
  };
  const endRun = (): void => {
    if (attached && recent.walking) recent.finish(attached.active?.id ?? null);
  };
  const track = (event: KeyboardEvent | MouseEvent): void => {
    modifierDown = event.ctrlKey || event.altKey || event.metaKey;
    // Letting go of the last modifier ends a run of the recent-tab walk.
    if (event.type === 'keyup' && !modifierDown) endRun();
  };
  const lostFocus = (): void => {
    modifierDown = false;
    endRun();
  };

  function walkRecent(app: App, step: 1 | -1): void {
    recent.keepOnly(ids(app));
    show(app, recent.step(step));
    // Without a held modifier (the palette, a menu, a plain key) every step is a whole run.
    if (!modifierDown) endRun();
  }

  function commands(app: App): CommandRow[] {
    const rows: CommandRow[] = [
      { id: 'tab.next', title: 'Next tab', menu: 'Files', keys: ['Ctrl+PageDown'], run: () => show(app, neighbourId(ids(app), app.active?.id ?? null, 1)) },
      { id: 'tab.prev', title: 'Previous tab', menu: 'Files', keys: ['Ctrl+PageUp'], run: () => show(app, neighbourId(ids(app), app.active?.id ?? null, -1)) },
      { id: 'tab.recent', title: 'Last used tab', menu: 'Files', keys: ['Ctrl+Tab'], run: () => walkRecent(app, 1) },
      { id: 'tab.recentBack', title: 'Last used tab (reverse order)', menu: 'Files', keys: ['Ctrl+Shift+Tab'], run: () => walkRecent(app, -1) },
      { id: 'tab.list', title: 'List open tabs', menu: 'Files', run: () => listOpenTabs(app) },
    ];
    for (let n = 1; n <= NUMBERED_TABS; n++) {
      rows.push({ id: `tab.${n}`, title: translate('Go to tab {n}', { n }), menu: 'Files', keys: [`Alt+${n}`], run: () => show(app, app.docs[n - 1]?.id ?? null) });
    }
    return rows;
  }

  return {
    commands,
    prepare(app) {
      attached = app;
      // Ahead of the controller's key handler, which keeps the chords it runs to itself.
      window.addEventListener('keydown', track, true);
      window.addEventListener('keyup', track, true);
      window.addEventListener('mousedown', track, true);
      window.addEventListener('blur', lostFocus);
    },
    pageBuilt(app) {
      listButton = buildTabStrip(app.tabbar, () => void app.exec('tab.list')).button;
    },
    activated(app, doc) {
      recent.keepOnly(ids(app));
      if (doc) recent.shown(doc.id);
      if (listButton) listButton.hidden = app.docs.length === 0;
    },
    stop() {
      window.removeEventListener('keydown', track, true);
      window.removeEventListener('keyup', track, true);
      window.removeEventListener('mousedown', track, true);
      window.removeEventListener('blur', lostFocus);
      attached = null;
    },
  };
}
