// The find in files feature: the row search.inFiles, and the panel in its place between the
// editor area and the find bar. The panel is a late module: until it first opens, its place
// holds an empty hidden element, which the panel replaces.

import { isNative } from '../core/bridge';
import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import type { App } from './app';
import type { DocumentFiles } from './documents-feature';
import type { Feature } from './features';
import { fileBrowserDialog, hostEnv } from './file-browser';
import type { FindInFilesPanel } from './find-in-files';
import { isDocOf } from './open-flow';
import { saveDoc } from './save-flow';
import { lateScreens } from '../late-screens-loader';

/** The find in files feature for the controller. */
export function attachFindInFiles(files: DocumentFiles): Feature {
  const place = makeElement('div', { attrs: { hidden: '' } });
  let panel: Promise<FindInFilesPanel> | null = null;
  const panelFor = (app: App): Promise<FindInFilesPanel> => {
    panel ??= lateScreens().then(({ FindInFilesPanel, locateFolder }) => {
      const made = new FindInFilesPanel({
        activeFolder: () => {
          const doc = app.active;
          return doc?.drive && doc.path ? { drive: doc.drive, path: [...doc.path] } : null;
        },
        openAt: async (drive, path, line, col, length) => {
          const folder = path.slice(0, -1);
          const name = path[path.length - 1] ?? '';
          const open = app.docs.find((doc) => isDocOf(doc, drive, folder, name));
          if (open) app.activate(open);
          const doc = open ?? (await files.openNativeFile(app, drive, folder, name));
          if (!doc) return;
          doc.editor.gotoLine(line);
          const start = doc.editor.selectionStart();
          doc.editor.setSelection(start + col, start + col + length);
          doc.editor.focus();
        },
        browse: async (start) => {
          const picked = await fileBrowserDialog({ title: translate('Choose a folder'), folder: true, ...(start ? { start } : {}) }, hostEnv(files.makeSource));
          return picked ? { drive: picked.vfs.drive, path: [...picked.path] } : null;
        },
        locate: locateFolder,
        replaceEnv: { host: app, source: (drive) => files.makeSource(drive), save: (doc) => saveDoc(app, doc) },
        toast: (text, kind) => app.toast(text, kind),
      });
      place.replaceWith(made.el);
      return made;
    });
    // A panel that failed to load is tried again on the next open.
    panel.catch(() => (panel = null));
    return panel;
  };
  return {
    commands: (app: App) => [
      {
        id: 'search.inFiles',
        title: 'Find in files...',
        menu: 'Search',
        keys: ['Ctrl+Shift+H'],
        run: async () => {
          if (!isNative()) {
            app.toast(translate('Find in files needs the desktop program.'));
            return;
          }
          const editor = app.active?.editor;
          const selected = editor ? editor.snapshot().slice(editor.selectionStart(), editor.selectionEnd()) : '';
          (await panelFor(app)).open(selected.includes('\n') ? '' : selected);
        },
      },
    ],
    places: () => ({ findInFiles: place }),
  };
}
