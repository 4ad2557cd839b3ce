// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OutgoingChunk } from '../core/native-fs';
import { App } from './app';
import { attachDocuments, DocumentFiles } from './documents-feature';
import { decodeText, encodingLabel } from './encoding';
import { answerDialog, MemoryDrive, topDialogTitle } from './file-test-kit';
import { RecentFiles } from './recent-files';
import type { SaveTarget } from './save-flow';

let app: App;
let drive: MemoryDrive;
let files: DocumentFiles;
let browseAnswer: SaveTarget | null;

beforeEach(async () => {
  localStorage.clear();
  window.__ORVELI_HOST__ = { base: 'http://127.0.0.1:1', events: 'script' };
  vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('no host in unit tests'));
  drive = new MemoryDrive('C');
  files = new DocumentFiles(() => drive, new RecentFiles([]));
  browseAnswer = null;
  files.services.browseForSave = vi.fn(async (_name, mayReplace) => (browseAnswer && (await mayReplace(browseAnswer)) ? browseAnswer : null));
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

const bytes = (...values: number[]) => new Uint8Array(values);
const text = (selector: string) => document.querySelector(selector)?.textContent;
const stored = (path: string) => [...drive.files.get(path)!.bytes];

function typeText(value: string): void {
  const area = app.active!.editor.ta;
  area.value = value;
  area.dispatchEvent(new Event('input'));
}

async function openFile(name: string) {
  return (await files.openNativeFile(app, 'C', [], name))!;
}

// Waits for a pick list titled `title` and clicks its row labelled `label`.
async function pick(title: string, label: string): Promise<void> {
  await vi.waitFor(() => expect(topDialogTitle()).toBe(title));
  const row = [...document.querySelectorAll<HTMLElement>('.overlay .pick-row')].find((candidate) => candidate.textContent === label);
  if (!row) throw new Error(`The list "${title}" has no row "${label}"`);
  row.click();
}

// Runs a command that opens pick lists, choosing `label` in the list titled `title` of each step.
async function run(id: string, ...steps: [title: string, label: string][]): Promise<void> {
  const running = app.exec(id);
  for (const [title, label] of steps) await pick(title, label);
  await running;
}

describe('Reopen with encoding', () => {
  it('reads the file again as the chosen encoding, and back, without an unsaved mark', async () => {
    drive.put('a.txt', bytes(0x63, 0x61, 0x66, 0xe9, 0x0d, 0x0a, 0x78));
    const doc = await openFile('a.txt');
    expect(doc.editor.getValue()).toBe('café\nx');
    expect(text('.st-enc')).toBe('Windows-1252');

    await run('file.reopenWithEncoding', ['Reopen with encoding', 'UTF-16 LE']);
    expect(doc.editor.getValue()).toBe('慣\ue966\u0a0d\ufffd');
    expect(text('.st-enc')).toBe('UTF-16 LE');
    expect(doc.dirty).toBe(false);
    expect(doc.replacedBytes).toBe(true);
    expect(app.toastEl.textContent).toBe('Reopened a.txt as UTF-16 LE');

    await run('file.reopenWithEncoding', ['Reopen with encoding', 'Windows-1252']);
    expect(doc.editor.getValue()).toBe('café\nx');
    expect({ encoding: doc.encoding, eol: doc.eol, replaced: doc.replacedBytes }).toEqual({ encoding: 'latin1', eol: '\r\n', replaced: undefined });
    // Saved untouched, the file keeps its bytes.
    await app.exec('file.save');
    expect(stored('a.txt')).toEqual([0x63, 0x61, 0x66, 0xe9, 0x0d, 0x0a, 0x78]);
  });

  it('asks before giving up unsaved changes; Cancel keeps them', async () => {
    drive.put('a.txt', 'one');
    const doc = await openFile('a.txt');
    typeText('two');

    let reopening = run('file.reopenWithEncoding', ['Reopen with encoding', 'UTF-8']);
    await answerDialog('Unsaved changes', 'Cancel');
    await reopening;
    expect(doc.editor.getValue()).toBe('two');
    expect(doc.dirty).toBe(true);

    reopening = run('file.reopenWithEncoding', ['Reopen with encoding', 'UTF-8']);
    await answerDialog('Unsaved changes', 'Reopen');
    await reopening;
    expect(doc.editor.getValue()).toBe('one');
    expect(doc.dirty).toBe(false);
    expect(text('.tabs .tab.on .tab-name')).toBe('a.txt');
  });

  it('has nothing to reopen for a document without a file: the status bar offers saving only', async () => {
    await app.exec('file.reopenWithEncoding');
    expect(topDialogTitle()).toBeNull();
    expect(app.toastEl.textContent).toBe('"Untitled" has no file to reopen.');

    document.querySelector<HTMLElement>('.st-enc')!.click();
    await vi.waitFor(() => expect(topDialogTitle()).toBe('Save with encoding'));
  });

  it('is offered beside saving when the status bar encoding of a file is clicked', async () => {
    drive.put('a.txt', 'é');
    const doc = await openFile('a.txt');
    document.querySelector<HTMLElement>('.st-enc')!.click();
    await pick('Encoding', 'Reopen with encoding...');
    await pick('Reopen with encoding', 'Windows-1252');
    await vi.waitFor(() => expect(doc.editor.getValue()).toBe('Ã©'));
  });
});

describe('Save with encoding', () => {
  it.each([
    ['UTF-8', [0x61, 0xe2, 0x82, 0xac, 0x0a]],
    ['UTF-8 BOM', [0xef, 0xbb, 0xbf, 0x61, 0xe2, 0x82, 0xac, 0x0a]],
    ['UTF-16 LE', [0xff, 0xfe, 0x61, 0, 0xac, 0x20, 0x0a, 0]],
    ['UTF-16 BE', [0xfe, 0xff, 0, 0x61, 0x20, 0xac, 0, 0x0a]],
    ['Windows-1252', [0x61, 0x80, 0x0a]],
  ])('writes the file as %s and keeps that encoding', async (label, expected) => {
    drive.put('a.txt', bytes(0xfe, 0xff, 0, 0x61, 0x20, 0xac, 0, 0x0a));
    const doc = await openFile('a.txt');
    await run('file.saveWithEncoding', ['Save with encoding', label]);
    expect(stored('a.txt')).toEqual(expected);
    expect(text('.st-enc')).toBe(label);
    expect(doc.dirty).toBe(false);
    // The next ordinary save keeps the form, and the file reads back as written.
    typeText('a€!');
    await app.exec('file.save');
    const again = decodeText(drive.files.get('a.txt')!.bytes);
    expect({ text: again.text, label: encodingLabel(again.encoding, again.bom) }).toEqual({ text: 'a€!', label });
  });

  it('refuses Windows-1252 for a text it cannot hold, and changes nothing', async () => {
    drive.put('a.txt', 'Ω and é');
    const doc = await openFile('a.txt');
    await run('file.saveWithEncoding', ['Save with encoding', 'Windows-1252']);
    expect(app.toastEl.textContent).toBe('"a.txt" was not saved: Windows-1252 cannot store characters it holds, such as "Ω".');
    expect(drive.writes).toEqual([]);
    expect(doc.encoding).toBe('utf-8');
  });

  it('goes through Save as without a file, and a cancelled Save as leaves the encoding', async () => {
    const doc = app.active!;
    typeText('hi');
    await run('file.saveWithEncoding', ['Save with encoding', 'UTF-16 BE']);
    expect(doc.encoding).toBe('utf-8');
    expect(drive.writes).toEqual([]);

    browseAnswer = { vfs: drive, path: [], name: 'new.txt' };
    await run('file.saveWithEncoding', ['Save with encoding', 'UTF-16 BE']);
    expect(stored('new.txt')).toEqual([0xfe, 0xff, 0, 0x68, 0, 0x69]);
    expect(doc.encoding).toBe('utf-16be');
  });

  // A save that keeps unchanged byte ranges of the old file may only do so in the old file's
  // form: kept UTF-8 bytes inside a UTF-16 file would be garbage.
  it('sends a large file whole when its encoding or line ending changes, and keeps ranges again afterwards', async () => {
    const lines = Array.from({ length: 40_000 }, (_, i) => `line ${i} — ünïcödé`).join('\n');
    drive.put('big.txt', new TextEncoder().encode(lines));
    const doc = await openFile('big.txt');
    const sent: OutgoingChunk[][] = [];
    const write = drive.writeChunks.bind(drive);
    drive.writeChunks = async (path, chunks, mtime, options) => {
      const list = [...chunks];
      sent.push(list);
      return write(path, list, mtime, options);
    };
    const decodeStored = (encoding: string) => new TextDecoder(encoding).decode(drive.files.get('big.txt')!.bytes);

    await run('file.saveWithEncoding', ['Save with encoding', 'UTF-16 LE']);
    expect(sent.at(-1)!.some((chunk) => chunk.keep)).toBe(false);
    expect(decodeStored('utf-16le')).toBe(lines);

    await run('file.lineEndings', ['Line endings', 'CRLF']);
    await app.exec('file.save');
    expect(sent.at(-1)!.some((chunk) => chunk.keep)).toBe(false);
    expect(decodeStored('utf-16le')).toBe(lines.replace(/\n/g, '\r\n'));

    doc.editor.setValue(lines.replace('line 20000', 'line 20000!'));
    await app.exec('file.save');
    expect(sent.at(-1)![0]!.keep![1]).toBeGreaterThan(500_000);
    expect(decodeStored('utf-16le')).toBe(lines.replace('line 20000', 'line 20000!').replace(/\n/g, '\r\n'));
    expect(sent).toHaveLength(3);
  });
});

describe('Line endings', () => {
  it('converts the line endings on the next save, marking the document changed until then', async () => {
    drive.put('a.txt', 'a\nb\n');
    const doc = await openFile('a.txt');

    await run('file.lineEndings', ['Line endings', 'CRLF']);
    expect(text('.st-eol')).toBe('CRLF');
    expect(doc.dirty).toBe(true);
    expect(text('.tabs .tab.on .tab-name')).toBe('* a.txt');

    // The saved ending chosen again: nothing is left to save.
    await run('file.lineEndings', ['Line endings', 'LF']);
    expect(doc.dirty).toBe(false);

    await run('file.lineEndings', ['Line endings', 'CR']);
    // Typing and undoing keeps the mark: the ending still differs.
    typeText('a\nb\nc');
    typeText('a\nb\n');
    expect(doc.dirty).toBe(true);
    await app.exec('file.save');
    expect(stored('a.txt')).toEqual([0x61, 0x0d, 0x62, 0x0d]);
    expect(doc.dirty).toBe(false);
  });

  it('opens from the status bar', async () => {
    document.querySelector<HTMLElement>('.st-eol')!.click();
    await pick('Line endings', 'CRLF');
    await vi.waitFor(() => expect(app.active!.eol).toBe('\r\n'));
    // An empty new document with another ending has something to save.
    expect(app.active!.dirty).toBe(true);
  });
});
