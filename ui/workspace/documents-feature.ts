// Opening and saving files, attached to the controller: the Open, Recent files, Save and
// Save as rows of the command table, and the "Save" answer of the unsaved-changes question.
// The recent list is read when the feature is made and lives with it.

import { isNative, nativeInfo } from '../core/bridge';
import { NativeFS } from '../core/native-fs';
import { translate } from '../core/i18n';
import type { App } from './app';
import type { Doc } from './doc';
import type { DocumentsHost } from './documents-host';
import type { Feature } from './features';
import { fileBrowserDialog, hostEnv } from './file-browser';
import { fileFormCommands } from './file-form-pickers';
import type { SourceMaker } from './file-source';
import { pickFiles } from './file-chooser';
import { openLaunchItems, watchLaunchFiles, type LaunchTarget } from './launch-files';
import { openNativeFile, openNewFileAt, openPickedFiles } from './open-flow';
import { RecentFiles, recentPicker } from './recent-files';
import { download, saveActive, saveActiveAs, saveLikeSaveCommand, type SaveServices } from './save-flow';

/**
 * Runs `open`, a file's opening. A dialog that chose the file gave the focus back to the editor
 * shown before it, and keys typed while the file loads would change that document: the page
 * holds the focus until the new tab is up, and gives it back when nothing opened.
 */
async function holdingFocus<T>(open: () => Promise<T>): Promise<T> {
  const shown = document.activeElement;
  const root = document.getElementById('app');
  if (root && shown instanceof HTMLElement && shown.closest('.editor-host')) root.focus();
  try {
    return await open();
  } finally {
    if (document.activeElement === root && shown instanceof HTMLElement && shown.isConnected) shown.focus();
  }
}

/** The host's file source of a drive letter. */
export const nativeSource: SourceMaker = (drive) => new NativeFS(drive);

/** The file operations of the page, bound to one recent list and one way of making sources. */
export class DocumentFiles {
  readonly recent: RecentFiles;
  readonly services: SaveServices;

  constructor(
    readonly makeSource: SourceMaker = nativeSource,
    recent: RecentFiles = new RecentFiles(),
  ) {
    this.recent = recent;
    this.services = {
      isNative,
      browseForSave: (defaultName, mayReplace) => fileBrowserDialog({ title: translate('Save as'), save: true, defaultName, mayReplace }, hostEnv(makeSource)),
      download: (bytes, name) => download(bytes, name),
    };
  }

  /** The Open command: the file browser with the host, the platform's chooser without. */
  async openDialog(host: DocumentsHost): Promise<void> {
    if (!isNative()) {
      await this.openBrowserFiles(host);
      return;
    }
    const picked = await fileBrowserDialog({ title: translate('Open file') }, hostEnv(this.makeSource));
    if (picked) await this.openNativeFile(host, picked.vfs.drive, picked.path, picked.name, picked.vfs);
  }

  /** Opens one file of a drive in a new tab (or shows its unchanged tab). */
  openNativeFile(host: DocumentsHost, drive: string, path: readonly string[], name: string, source = this.makeSource(drive)): Promise<Doc | null> {
    return holdingFocus(() => openNativeFile(host, source, path, name, (entry) => this.recent.add(entry)));
  }

  /** Opening without the host: each file chosen in the platform's chooser, in order. */
  async openBrowserFiles(host: DocumentsHost): Promise<void> {
    await openPickedFiles(host, await pickFiles({ multiple: true }));
  }

  /** Where the files named at start (or handed over later) go: tabs, or the browser at a folder. */
  launchTarget(host: DocumentsHost): LaunchTarget {
    return {
      openFile: (drive, folder, name) => this.openNativeFile(host, drive, folder, name),
      newFileAt: (drive, folder, name) => void openNewFileAt(host, this.makeSource(drive), folder, name),
      browseFolder: async (drive, folder) => {
        const picked = await fileBrowserDialog({ title: translate('Open file'), start: { drive, path: [...folder] } }, hostEnv(this.makeSource));
        if (picked) await this.openNativeFile(host, picked.vfs.drive, picked.path, picked.name, picked.vfs);
      },
      fail: (text) => host.toast(text, 'error'),
    };
  }

  /** The recent-files picker; the chosen file opens like any other. */
  recentPicker(host: DocumentsHost): Promise<void> {
    return recentPicker(this.recent, nativeInfo(), (text) => host.toast(text), (entry) => this.openNativeFile(host, entry.drive, entry.path, entry.name));
  }
}

/**
 * The documents feature for the controller: the rows file.open (Ctrl+O), file.recent,
 * file.save (Ctrl+S), file.saveAs (Ctrl+Shift+S) and those of the file form (reopen or save
 * with an encoding, line endings), the save behind the "Save" answer
 * of the unsaved-changes question (true only when the file was written), and the files
 * named on the command line, opened once the first document is there.
 */
export function attachDocuments(makeSource: SourceMaker = nativeSource, files: DocumentFiles = new DocumentFiles(makeSource)): Feature {
  let stopWatch: (() => void) | null = null;
  return {
    started: (app: App) => {
      if (!isNative()) return;
      const target = files.launchTarget(app);
      stopWatch = watchLaunchFiles((items) => openLaunchItems(items, target));
    },
    stop: () => {
      stopWatch?.();
      stopWatch = null;
    },
    commands: (app: App) => [
      { id: 'file.open', title: 'Open...', menu: 'Files', keys: ['Ctrl+O'], run: () => files.openDialog(app) },
      { id: 'file.recent', title: 'Recent files', menu: 'Files', run: () => files.recentPicker(app) },
      { id: 'file.save', title: 'Save', menu: 'Files', keys: ['Ctrl+S'], run: () => saveActive(app, files.services) },
      { id: 'file.saveAs', title: 'Save as...', menu: 'Files', keys: ['Ctrl+Shift+S'], run: () => saveActiveAs(app, files.services) },
      ...fileFormCommands(app, files.services),
    ],
    saveForPrompt: (app: App, doc: Doc) => saveLikeSaveCommand(app, doc, files.services),
  };
}
