// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './app';
import { attachDocuments, DocumentFiles } from './documents-feature';
import { answerDialog, MemoryDrive, topDialogText } from './file-test-kit';
import { LARGE_FILE_BYTES, openPickedFiles } from './open-flow';
import { RecentFiles, readRecentFiles } from './recent-files';
import { READ_PROGRESS_DELAY_MS } from './read-progress';
import { CancelError } from '../core/errors';

let app: App;
let drive: MemoryDrive;
let files: DocumentFiles;

beforeEach(async () => {
  localStorage.clear();
  drive = new MemoryDrive('C');
  files = new DocumentFiles(() => drive, new RecentFiles([]));
  const root = document.createElement('div');
  root.id = 'app';
  document.body.append(root);
  app = new App(root, [attachDocuments(() => drive, files)]);
  await app.start();
});

afterEach(() => {
  app.stop();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

const toastText = () => app.toastEl.textContent;
const tabNames = () => [...document.querySelectorAll('.tabs .tab-name')].map((tab) => tab.textContent);

describe('opening a file through the host', () => {
  it('makes a tab with the decoded text, the file form, the language, the stat time and a recent entry', async () => {
    drive.put('src/tool.py', new Uint8Array([0xef, 0xbb, 0xbf, 0x78, 0x0d, 0x0a, 0x79]), 1234);
    const path = ['src'];
    const doc = (await files.openNativeFile(app, 'C', path, 'tool.py'))!;
    path.push('changed later');

    expect(doc.editor.getValue()).toBe('x\ny');
    expect([doc.name, doc.drive, doc.path, doc.vfs, doc.encoding, doc.bom, doc.eol]).toEqual(['tool.py', 'C', ['src'], drive, 'utf-8-bom', true, '\r\n']);
    expect([doc.language, doc.manualLanguage, doc.dirty, doc.mtime]).toEqual(['python', false, false, 1234]);
    expect(app.lastSaved.get(doc.id)).toBe('x\ny');
    expect(app.active).toBe(doc);
    expect(tabNames()).toEqual(['Untitled', 'tool.py']);
    expect(files.recent.list).toEqual([{ drive: 'C', path: ['src'], name: 'tool.py' }]);
    expect(readRecentFiles()).toEqual(files.recent.list);
  });

  it('dates the document from before a change made while its bytes travel, so that saving asks first', async () => {
    drive.put('a.txt', 'one', 1000);
    const read = drive.readPieces.bind(drive);
    drive.readPieces = async (path, onPiece) => {
      await read(path, onPiece);
      drive.put('a.txt', 'theirs', 2000);
    };
    const doc = (await files.openNativeFile(app, 'C', [], 'a.txt'))!;
    expect([doc.editor.getValue(), doc.mtime]).toEqual(['one', 1000]);
    expect(doc.disk?.id).not.toBe(drive.files.get('a.txt')!.id);
  });

  it('opens a file of exactly 24 MiB without a question', async () => {
    drive.put('big.txt', new Uint8Array(LARGE_FILE_BYTES).fill(0x61));
    const doc = await files.openNativeFile(app, 'C', [], 'big.txt');
    expect(doc?.editor.length).toBe(LARGE_FILE_BYTES);
  }, 30_000);

  it('asks "Large file" with the grouped byte count one byte above 24 MiB, and Cancel opens nothing', async () => {
    drive.put('big.txt', new Uint8Array(LARGE_FILE_BYTES + 1).fill(0x61));
    const read = vi.spyOn(drive, 'readPieces');
    const opening = files.openNativeFile(app, 'C', [], 'big.txt');
    await vi.waitFor(() => expect(topDialogText()).toBe('"big.txt" is 25,165,825 bytes. Opening very large files can use a lot of memory.'), { timeout: 20_000 });
    expect(read).not.toHaveBeenCalled(); // asked from the size, before a byte is read
    await answerDialog('Large file', 'Cancel');
    expect(await opening).toBeNull();
    expect(read).not.toHaveBeenCalled();
    expect(tabNames()).toEqual(['Untitled']);
    expect(files.recent.list).toEqual([]);
  }, 30_000);

  it('shows an already open, unchanged file by activating its tab, without reloading it', async () => {
    drive.put('a.txt', 'first');
    const first = (await files.openNativeFile(app, 'C', [], 'a.txt'))!;
    app.activate(app.docs[0]!);
    drive.put('a.txt', 'changed on disk');

    const again = await files.openNativeFile(app, 'C', [], 'a.txt');

    expect(again).toBe(first);
    expect(app.active).toBe(first);
    expect(first.editor.getValue()).toBe('first');
    expect(tabNames()).toEqual(['Untitled', 'a.txt']);
  });

  it('opens a second tab when the open tab of the same file is dirty', async () => {
    drive.put('a.txt', 'first');
    const first = (await files.openNativeFile(app, 'C', [], 'a.txt'))!;
    first.editor.ta.value = 'edited';
    first.editor.ta.dispatchEvent(new Event('input'));
    await files.openNativeFile(app, 'C', [], 'a.txt');
    expect(tabNames()).toEqual(['Untitled', '* a.txt', 'a.txt']);
  });

  it('tells files apart by folder, and folder names by case', async () => {
    drive.put('x/a.txt', 'one');
    drive.put('X/a.txt', 'two');
    await files.openNativeFile(app, 'C', ['x'], 'a.txt');
    await files.openNativeFile(app, 'C', ['X'], 'a.txt');
    expect(app.docs.map((doc) => doc.editor.getValue())).toEqual(['', 'one', 'two']);
  });

  it('shows a slow read with its share done and a Cancel that stops it silently; a quick read shows nothing', async () => {
    drive.put('slow.txt', 'abcdef');
    drive.put('quick.txt', 'fast');
    let release = (): void => undefined;
    let cancelledAtEnd: boolean | undefined;
    const read = drive.readPieces.bind(drive);
    drive.readPieces = async (path, onPiece, cancelled) => {
      if (path[0] === 'quick.txt') return read(path, onPiece);
      onPiece(new Uint8Array([0x61, 0x62, 0x63]));
      await new Promise<void>((done) => (release = done));
      cancelledAtEnd = cancelled?.();
      if (cancelledAtEnd) throw new CancelError();
      onPiece(new Uint8Array([0x64, 0x65, 0x66]));
    };
    const line = () => document.querySelector('.read-progress');

    await files.openNativeFile(app, 'C', [], 'quick.txt');
    await new Promise((done) => setTimeout(done, READ_PROGRESS_DELAY_MS + 50));
    expect(line()).toBeNull();

    const opening = files.openNativeFile(app, 'C', [], 'slow.txt');
    await vi.waitFor(() => expect(line()?.textContent).toBe('slow.txtLoading...50%Cancel'), { timeout: 2000 });
    line()!.querySelector('button')!.click();
    release();
    expect(await opening).toBeNull();
    expect(cancelledAtEnd).toBe(true);
    expect(line()).toBeNull();
    expect(tabNames()).toEqual(['Untitled', 'quick.txt']);
    expect(toastText()).toBe('');
  });

  it('reports a file that cannot be read and makes no tab', async () => {
    expect(await files.openNativeFile(app, 'C', ['gone'], 'a.txt')).toBeNull();
    expect(toastText()).toBe('Not found');
    expect(tabNames()).toEqual(['Untitled']);
  });
});

describe('the Open command', () => {
  it('opens the file chosen in the file browser', async () => {
    window.__ORVELI_HOST__ = { base: 'http://127.0.0.1:1', events: 'script' };
    try {
      drive.put('notes.md', '# hi');
      const opening = app.exec('file.open');
      await vi.waitFor(() => expect(document.querySelector('.fb-row .fb-nm')?.textContent).toBe('notes.md'));
      document.querySelector('.fb-row')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      await opening;
      expect(app.active?.name).toBe('notes.md');
      expect(app.active?.language).toBe('markdown');
    } finally {
      delete window.__ORVELI_HOST__;
    }
  });
});

describe('opening without the host', () => {
  it('opens each chosen file in order, reports one that fails and goes on', async () => {
    const broken = new File(['x'], 'broken.txt');
    broken.arrayBuffer = () => Promise.reject(new Error('The file could not be read'));
    const chosen = [new File(['a=1\n'], 'conf.ini'), broken, new File([new Uint8Array([0xff, 0xfe, 0x68, 0])], 'wide.txt')];

    await openPickedFiles(app, chosen);

    expect(tabNames()).toEqual(['Untitled', 'conf.ini', 'wide.txt']);
    const [conf, wide] = app.docs.slice(1);
    expect([conf!.language, conf!.drive, conf!.path, conf!.vfs, conf!.mtime]).toEqual(['ini', undefined, undefined, undefined, 0]);
    expect([wide!.encoding, wide!.editor.getValue()]).toEqual(['utf-16le', 'h']);
    expect(toastText()).toBe('The file could not be read');
    expect(files.recent.list).toEqual([]);
  });
});
