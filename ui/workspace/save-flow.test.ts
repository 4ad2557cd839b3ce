// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './app';
import { attachDocuments, DocumentFiles } from './documents-feature';
import { answerDialog, MemoryDrive, settle, topDialogText, topDialogTitle } from './file-test-kit';
import { openPickedFiles } from './open-flow';
import { RecentFiles } from './recent-files';
import type { OutgoingChunk } from '../core/native-fs';
import type { SaveTarget } from './save-flow';

let app: App;
let drive: MemoryDrive;
let files: DocumentFiles;
let downloads: { bytes: Uint8Array; name: string }[];
let browseAnswer: SaveTarget | null;

beforeEach(async () => {
  localStorage.clear();
  window.__ORVELI_HOST__ = { base: 'http://127.0.0.1:1', events: 'script' };
  vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('no host in unit tests'));
  drive = new MemoryDrive('C');
  files = new DocumentFiles(() => drive, new RecentFiles([]));
  downloads = [];
  browseAnswer = null;
  // The user picks `browseAnswer`; when the replace question refuses it, the user then
  // cancels the file browser.
  files.services.browseForSave = vi.fn(async (_name, mayReplace) => (browseAnswer && (await mayReplace(browseAnswer)) ? browseAnswer : null));
  files.services.download = (bytes, name) => downloads.push({ bytes, name });
  const root = document.createElement('div');
  root.id = 'app';
  document.body.append(root);
  app = new App(root, [attachDocuments(() => drive, files)]);
  await app.start();
});

afterEach(() => {
  app.stop();
  delete window.__ORVELI_HOST__;
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

function typeText(value: string): void {
  const area = app.active!.editor.ta;
  area.value = value;
  area.dispatchEvent(new Event('input'));
}

const bytes = (...values: number[]) => new Uint8Array(values);
const tabText = () => document.querySelector('.tabs .tab.on .tab-name')?.textContent;
const toastText = () => app.toastEl.textContent;

async function openFile(path: string) {
  const parts = path.split('/');
  return files.openNativeFile(app, 'C', parts.slice(0, -1), parts[parts.length - 1]!);
}

describe('Save', () => {
  it.each([
    ['UTF-8 with CRLF', bytes(0x61, 0x0d, 0x0a, 0x62), bytes(0x61, 0x0d, 0x0a, 0x62, 0x21)],
    ['UTF-8 with a mark and CR', bytes(0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x62), bytes(0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x62, 0x21)],
    ['UTF-16 LE with LF', bytes(0xff, 0xfe, 0x61, 0, 0x0a, 0, 0x62, 0), bytes(0xff, 0xfe, 0x61, 0, 0x0a, 0, 0x62, 0, 0x21, 0)],
    ['UTF-16 BE with CRLF', bytes(0xfe, 0xff, 0, 0x61, 0, 0x0d, 0, 0x0a, 0, 0x62), bytes(0xfe, 0xff, 0, 0x61, 0, 0x0d, 0, 0x0a, 0, 0x62, 0, 0x21)],
    ['Windows-1252 with CRLF', bytes(0x63, 0x61, 0x66, 0xe9, 0x0d, 0x0a, 0x80), bytes(0x63, 0x61, 0x66, 0xe9, 0x0d, 0x0a, 0x80, 0x21)],
  ])('writes a %s file back in its own form', async (_title, original, expected) => {
    drive.put('work/a.txt', original);
    const doc = (await openFile('work/a.txt'))!;
    typeText(`${doc.editor.getValue()}!`);
    expect(tabText()).toBe('* a.txt');

    await app.exec('file.save');

    expect([...drive.files.get('work/a.txt')!.bytes]).toEqual([...expected]);
    expect(tabText()).toBe('a.txt');
    expect(doc.dirty).toBe(false);
    expect(app.lastSaved.get(doc.id)).toBe(doc.editor.getValue());
    expect(doc.mtime).toBe(drive.files.get('work/a.txt')!.mtime);
    expect(toastText()).toBe('Saved a.txt');
  });

  it.each([
    ['stats nothing: the write itself checks the date, and answers the new one', { mtime: 1_700_000_123_000, size: 4 }, 0],
    ['asks for the new date when the host does not answer it', null, 1],
  ])('%s', async (_title, answer, stats) => {
    drive.put('a.txt', 'one', 1000);
    const doc = (await openFile('a.txt'))!;
    typeText('four');
    const write = drive.writeChunks.bind(drive);
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const entry = await write(path, chunks, mtime, options);
      return answer && { ...entry!, ...answer };
    };
    const stat = vi.spyOn(drive, 'stat');

    await app.exec('file.save');

    expect(stat).toHaveBeenCalledTimes(stats);
    expect(doc.mtime).toBe(answer ? answer.mtime : drive.files.get('a.txt')!.mtime);
    expect(doc.disk?.size).toBe(4);
    expect(toastText()).toBe('Saved a.txt');
  });

  it.each([
    ['', 'one'],
    [' (a large file it knows exactly)', `${'k'.repeat(1_100_000)}\n`],
  ])('asks "File changed" when another program changed the file, and Cancel writes nothing%s', async (_title, original) => {
    drive.put('a.txt', original, 1000);
    const doc = (await openFile('a.txt'))!;
    typeText('mine');
    drive.put('a.txt', 'theirs', 2000);

    const saving = app.exec('file.save');
    await answerDialog('File changed', 'Cancel');
    await saving;

    expect(drive.writes).toEqual([]);
    expect(drive.text('a.txt')).toBe('theirs');
    expect(doc.dirty).toBe(true);
    expect(doc.mtime).toBe(1000);
  });

  it('overwrites a changed file once the user agrees, and then no longer asks', async () => {
    drive.put('a.txt', 'one', 1000);
    await openFile('a.txt');
    typeText('mine');
    drive.put('a.txt', 'theirs', 2000);

    const saving = app.exec('file.save');
    await vi.waitFor(() => expect(topDialogText()).toBe('"a.txt" was changed by another program. Overwrite it?'));
    await answerDialog('File changed', 'Overwrite');
    await saving;
    expect(drive.text('a.txt')).toBe('mine');

    typeText('mine again');
    await app.exec('file.save');
    expect(topDialogTitle()).toBeNull();
    expect(drive.text('a.txt')).toBe('mine again');
  });

  it('reports a failed write and keeps the document dirty and its saved text', async () => {
    drive.put('a.txt', 'one');
    const doc = (await openFile('a.txt'))!;
    typeText('two');
    drive.failWrites = 'The disk is full';

    await app.exec('file.save');

    expect(toastText()).toBe('The disk is full');
    expect(doc.dirty).toBe(true);
    expect(app.lastSaved.get(doc.id)).toBe('one');
    expect(tabText()).toBe('* a.txt');
  });

  it('waits for a save under way before the next one: no question about its own write', async () => {
    drive.put('a.txt', 'one', 1000);
    const doc = (await openFile('a.txt'))!;
    typeText('two');
    const write = drive.writeChunks.bind(drive);
    let release!: () => void;
    const held = new Promise<void>((resume) => (release = resume));
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const written = await write(path, chunks, mtime, options);
      await held;
      return written;
    };
    const first = app.exec('file.save');
    await settle();
    typeText('three');
    const second = app.exec('file.save');
    await settle();
    release();
    await Promise.all([first, second]);
    expect(topDialogTitle()).toBeNull();
    expect(drive.text('a.txt')).toBe('three');
    expect(doc.dirty).toBe(false);
  });

  it('records the text it wrote, so typing during the write keeps the unsaved mark', async () => {
    drive.put('a.txt', 'one');
    const doc = (await openFile('a.txt'))!;
    typeText('two');
    const write = drive.writeChunks.bind(drive);
    drive.writeChunks = async (path, chunks, mtime, options) => {
      typeText('two and more');
      return write(path, chunks, mtime, options);
    };

    await app.exec('file.save');

    expect(drive.text('a.txt')).toBe('two');
    expect(app.lastSaved.get(doc.id)).toBe('two');
    expect(doc.dirty).toBe(true);
  });

  it('asks before losing characters Windows-1252 lacks: Cancel writes nothing, UTF-8 saves them all', async () => {
    drive.put('a.txt', bytes(0x63, 0x61, 0x66, 0xe9));
    const doc = (await openFile('a.txt'))!;
    typeText('café Ω');

    let saving = app.exec('file.save');
    await vi.waitFor(() => expect(topDialogText()).toContain('"Ω"'));
    await answerDialog('Characters not in Windows-1252', 'Cancel');
    await saving;
    expect(drive.writes).toEqual([]);
    expect(doc.encoding).toBe('latin1');

    saving = app.exec('file.save');
    await answerDialog('Characters not in Windows-1252', 'Save as UTF-8');
    await saving;
    expect(drive.text('a.txt')).toBe('café Ω');
    expect(doc.encoding).toBe('utf-8');
    expect(document.querySelector('.st-enc')?.textContent).toBe('UTF-8');
  });

  it('sends only what changed of a large file it knows exactly, and the file is as if written whole', async () => {
    const lines = Array.from({ length: 40_000 }, (_, i) => `line ${i} — ünïcödé 😀`).join('\r\n');
    drive.put('big.txt', new TextEncoder().encode(lines));
    const doc = (await openFile('big.txt'))!;
    const sent: OutgoingChunk[][] = [];
    const write = drive.writeChunks.bind(drive);
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const list = [...chunks];
      sent.push(list);
      return write(path, list, mtime, options);
    };
    for (const edit of ['START ', ' END']) {
      const text = doc.editor.getValue().replace('line 20000', `line 20000${edit}`);
      doc.editor.setValue(text); // the text control holds only a window of a text this long
      await app.exec('file.save');
      expect(drive.text('big.txt')).toBe(text.replace(/\n/g, '\r\n'));
    }
    expect(sent).toHaveLength(2);
    for (const chunks of sent) {
      expect(chunks[0]!.keep![1]).toBeGreaterThan(500_000);
      expect(chunks.reduce((sum, chunk) => sum + (chunk.body as Uint8Array).length, 0)).toBeLessThan(100);
    }
    expect(doc.dirty).toBe(false);
  });

  it('writes the whole text when keeping parts of the file fails', async () => {
    const text = `${'k'.repeat(1_100_000)}\n`;
    drive.put('k.txt', text);
    const doc = (await openFile('k.txt'))!;
    const keeps: boolean[] = [];
    const write = drive.writeChunks.bind(drive);
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const list = [...chunks];
      keeps.push(list.some((chunk) => chunk.keep));
      if (list.some((chunk) => chunk.keep)) throw new Error('The file changed while it was being saved');
      return write(path, list, mtime, options);
    };
    doc.editor.setValue(`${text}tail`);
    await app.exec('file.save');
    expect(keeps).toEqual([true, false]);
    expect(drive.text('k.txt')).toBe(`${text}tail`);
    expect(doc.dirty).toBe(false);
  });

  it('keeps nothing of a file another program rewrote with the same size and time', async () => {
    const text = `${'k'.repeat(1_100_000)}\n`;
    drive.put('k.txt', text, 5000);
    const doc = (await openFile('k.txt'))!;
    drive.put('k.txt', `${'t'.repeat(1_100_000)}\n`, 5000); // theirs: same size, same time
    const write = drive.writeChunks.bind(drive);
    const sent: OutgoingChunk[][] = [];
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const list = [...chunks];
      sent.push(list);
      return write(path, list, mtime, options);
    };
    doc.editor.setValue(`${text}tail`);
    await app.exec('file.save');
    expect(sent.map((list) => list.some((chunk) => chunk.keep))).toEqual([true, false]);
    expect(drive.text('k.txt')).toBe(`${text}tail`);
  });

  it('starts a write again from its first chunk when the host lost its partial file', async () => {
    for (const size of [10, 1_100_000]) {
      const text = `${'p'.repeat(size)}\n`;
      drive.put(`p${size}.txt`, text);
      const doc = (await openFile(`p${size}.txt`))!;
      drive.losePartials = 1;
      doc.editor.setValue(`${text}more`);
      await app.exec('file.save');
      expect(drive.losePartials).toBe(0);
      expect(drive.text(`p${size}.txt`)).toBe(`${text}more`);
      expect(doc.dirty).toBe(false);
    }
    // A host that keeps losing it: the save fails with its sentence and the file stays.
    drive.put('q.txt', 'old');
    const doc = (await openFile('q.txt'))!;
    drive.losePartials = 3;
    typeText('new');
    await app.exec('file.save');
    expect(drive.text('q.txt')).toBe('old');
    expect(toastText()).toBe('The partial file of this save is gone or was replaced; the file was left as it was');
    expect(doc.dirty).toBe(true);
  });

  it('asks before writing U+FFFD over bytes that could not be read: Cancel writes nothing, agreeing asks no more', async () => {
    // Two bytes that are not UTF-8 in a UTF-8 file: too few high bytes to be Windows-1252 at
    // first sight, and more whole UTF-8 characters than stray bytes.
    const original = bytes(...new TextEncoder().encode(`${'a'.repeat(400)}é€`), 0xc3, 0x28);
    drive.put('a.txt', original);
    const doc = (await openFile('a.txt'))!;
    typeText(`${doc.editor.getValue()}!`);

    let saving = app.exec('file.save');
    await vi.waitFor(() => expect(topDialogText()).toContain('could not be read as UTF-8'));
    await answerDialog('Unreadable bytes', 'Cancel');
    await saving;
    expect(drive.writes).toEqual([]);
    expect([...drive.files.get('a.txt')!.bytes]).toEqual([...original]);
    expect(doc.dirty).toBe(true);

    saving = app.exec('file.save');
    await answerDialog('Unreadable bytes', 'Save anyway');
    await saving;
    expect(drive.text('a.txt')).toBe(`${'a'.repeat(400)}é€\ufffd(!`);
    expect(doc.dirty).toBe(false);

    typeText('again');
    await app.exec('file.save');
    expect(topDialogTitle()).toBeNull();
    expect(drive.text('a.txt')).toBe('again');
  });

  it('asks the same before a download without the host', async () => {
    delete window.__ORVELI_HOST__;
    await openPickedFiles(app, [new File([bytes(0xff, 0xfe, 0x41, 0x00, 0x42)], 'odd.txt')]);
    expect(app.active!.name).toBe('odd.txt');
    const saving = app.exec('file.save');
    await answerDialog('Unreadable bytes', 'Cancel');
    await saving;
    expect(downloads).toEqual([]);
  });
});

describe('Save as', () => {
  it('takes the chosen file and detects the language again from the new name', async () => {
    typeText('print(1)\n');
    browseAnswer = { vfs: drive, path: ['src'], name: 'main.py' };

    await app.exec('file.save');

    const doc = app.active!;
    expect(files.services.browseForSave).toHaveBeenCalledWith('Untitled', expect.any(Function));
    expect(drive.text('src/main.py')).toBe('print(1)\n');
    expect([doc.name, doc.drive, doc.path, doc.language, doc.manualLanguage, doc.dirty]).toEqual(['main.py', 'C', ['src'], 'python', false, false]);
    expect(tabText()).toBe('main.py');
  });

  it('keeps the record unchanged when the dialog is cancelled', async () => {
    typeText('x');
    await app.exec('file.saveAs');
    const doc = app.active!;
    expect([doc.name, doc.path, doc.vfs, doc.dirty]).toEqual(['Untitled', undefined, undefined, true]);
  });

  // Each case: what is on the drive, the documents open (the last one, edited, is saved), the
  // name chosen, the question asked (null: none), the answer, and what the chosen file holds.
  it.each([
    ['a new name is written without a question', [], ['new'], 'fresh.txt', null, null, 'new'],
    ['a new document over an existing file asks, and Replace writes', ['b.txt'], ['new'], 'b.txt', '"b.txt" already exists. Replace it?', 'Replace', 'new'],
    ['Cancel leaves the existing file and the document as they were', ['b.txt'], ['new'], 'b.txt', '"b.txt" already exists. Replace it?', 'Cancel', 'b'],
    ['a document of file A over file B asks once, and writes without "File changed"', ['a.txt', 'b.txt'], ['a.txt'], 'b.txt', '"b.txt" already exists. Replace it?', 'Replace', 'a!'],
    ['its own file is saved over without a question', ['a.txt'], ['a.txt'], 'a.txt', null, null, 'a!'],
    ['a file another tab holds asks, naming it', ['b.txt'], ['b.txt', 'new'], 'b.txt', '"b.txt" is open in another tab. Replace it?', 'Cancel', 'b'],
  ] as const)('%s', async (_what, onDrive, open, chosen, question, reply, after) => {
    for (const name of onDrive) drive.put(name, name[0]!, 1000);
    for (const name of open) {
      if (name === 'new') await app.exec('file.new');
      else await openFile(name);
    }
    const doc = app.active!;
    typeText(open[open.length - 1] === 'new' ? 'new' : `${doc.editor.getValue()}!`);
    const before = { name: doc.name, path: doc.path };
    browseAnswer = { vfs: drive, path: [], name: chosen };

    const saving = app.exec('file.saveAs');
    await settle();
    expect(topDialogText() || null).toBe(question);
    if (reply) await answerDialog('Replace file', reply);
    await saving;

    expect(topDialogTitle()).toBeNull();
    expect(drive.text(chosen)).toBe(after);
    // Refused, the document keeps its file and its unsaved mark.
    if (reply === 'Cancel') expect([doc.name, doc.path, doc.dirty]).toEqual([before.name, before.path, true]);
    else expect([doc.name, doc.dirty]).toEqual([chosen, false]);
  });

  it('asks "File changed" when its own file was changed by another program meanwhile', async () => {
    drive.put('a.txt', 'a', 1000);
    await openFile('a.txt');
    typeText('mine');
    drive.put('a.txt', 'theirs', 2000);
    browseAnswer = { vfs: drive, path: [], name: 'a.txt' };

    const saving = app.exec('file.saveAs');
    await answerDialog('File changed', 'Cancel');
    await saving;

    expect(drive.text('a.txt')).toBe('theirs');
  });

  it('without the host downloads the encoded text and leaves the document dirty', async () => {
    delete window.__ORVELI_HOST__;
    typeText('a\nb');
    app.active!.eol = '\r\n';
    app.active!.name = '';

    await app.exec('file.save');

    expect(downloads).toHaveLength(1);
    expect(downloads[0]!.name).toBe('untitled.txt');
    expect([...downloads[0]!.bytes]).toEqual([0x61, 0x0d, 0x0a, 0x62]);
    expect(app.active!.dirty).toBe(true);
  });
});

describe('the "Save" answer of the unsaved-changes question', () => {
  it('opens Save as for an Untitled document, and a cancelled Save as keeps the tab', async () => {
    typeText('draft');
    const closing = app.exec('file.close');
    await answerDialog('Unsaved changes', 'Save');
    await closing;
    expect(files.services.browseForSave).toHaveBeenCalledTimes(1);
    expect(app.docs).toHaveLength(1);
    expect(tabText()).toBe('* Untitled');
  });

  it('closes the tab once the save has written the file', async () => {
    drive.put('a.txt', 'one');
    await openFile('a.txt');
    typeText('two');
    const closing = app.exec('file.close');
    await answerDialog('Unsaved changes', 'Save');
    await closing;
    await settle();
    expect(drive.text('a.txt')).toBe('two');
    expect(app.docs.map((doc) => doc.name)).toEqual(['Untitled']);
  });

  it('keeps the tab when the write fails', async () => {
    drive.put('a.txt', 'one');
    await openFile('a.txt');
    typeText('two');
    drive.failWrites = 'Access denied';
    const closing = app.exec('file.close');
    await answerDialog('Unsaved changes', 'Save');
    await closing;
    expect(app.docs.map((doc) => doc.name)).toEqual(['Untitled', 'a.txt']);
    expect(toastText()).toBe('Access denied');
  });
});
