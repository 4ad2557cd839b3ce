// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { Doc } from './doc';
import type { DocumentsHost } from './documents-host';
import { MemoryDrive } from './file-test-kit';
import type { FileQuery, GrepFile } from './find-in-files-model';
import { applyReplace, planReplace, type ReplaceEnv } from './find-in-files-replace';

const query: FileQuery = { needle: 'needle', caseSensitive: false, wholeWord: false, regex: false, filter: '' };
const utf16le = (text: string): Uint8Array => {
  const out = new Uint8Array(2 + text.length * 2);
  out.set([0xff, 0xfe]);
  for (let i = 0; i < text.length; i++) {
    out[2 + 2 * i] = text.charCodeAt(i) & 0xff;
    out[3 + 2 * i] = text.charCodeAt(i) >> 8;
  }
  return out;
};
const latin1 = (text: string): Uint8Array => Uint8Array.from([...text].map((c) => c.charCodeAt(0)));

function setUp(docs: Doc[] = []): { drive: MemoryDrive; env: ReplaceEnv; found: (path: string) => GrepFile } {
  const drive = new MemoryDrive('D');
  const saved: Doc[] = [];
  const env: ReplaceEnv = {
    host: { docs } as unknown as DocumentsHost,
    source: () => drive,
    save: async (doc) => {
      saved.push(doc);
      return true;
    },
  };
  // What the search reported of a file: its size and date then.
  const found = (path: string): GrepFile => {
    const stored = drive.files.get(path)!;
    return { path: path.split('/'), size: stored.bytes.length, mtime: stored.mtime, lines: [] };
  };
  return { drive, env, found };
}

describe('replace in files', () => {
  it('writes each file in the form it was read in and leaves the rest', async () => {
    const { drive, env, found } = setUp();
    drive.put('t/a.txt', 'x needle\nkeep\n');
    drive.put('t/b.txt', utf16le('Needle one\r\ntwo\r\n'));
    drive.put('t/c.txt', latin1('café needle'));
    const plans = await planReplace(env, 'D', ['t/a.txt', 't/b.txt', 't/c.txt'].map(found), query, 'pin');
    expect(plans.map((plan) => [plan.count, plan.problem])).toEqual([
      [1, undefined],
      [1, undefined],
      [1, undefined],
    ]);
    expect(plans[1]!.changes).toEqual([{ line: 1, before: 'Needle one', after: 'pin one' }]);
    const report = await applyReplace(env, plans);
    expect(report).toEqual({ files: 3, count: 3, inTabs: [], failed: [] });
    expect(drive.text('t/a.txt')).toBe('x pin\nkeep\n');
    expect(drive.files.get('t/b.txt')!.bytes).toEqual(utf16le('pin one\r\ntwo\r\n'));
    expect(drive.files.get('t/c.txt')!.bytes).toEqual(latin1('café pin'));
  });

  it('names every file it cannot change and why', async () => {
    const { drive, env, found } = setUp();
    drive.put('t/mixed.txt', 'needle\r\nx\nneedle');
    drive.put('t/old.txt', 'needle');
    drive.put('t/cp.txt', latin1('café needle'));
    drive.put('t/bad.txt', Uint8Array.from([0x6e, 0x65, 0x65, 0x64, 0x6c, 0x65, 0x00, 0xff, 0xfe, 0x00]));
    const searched = ['t/mixed.txt', 't/old.txt', 't/cp.txt', 't/bad.txt'].map(found);
    drive.put('t/old.txt', 'needle needle', 1_800_000_000_000);
    const plans = await planReplace(env, 'D', searched, query, 'π');
    expect(plans.map((plan) => plan.problem)).toEqual([
      'It has mixed line endings; open it to replace there.',
      'It was changed since the search.',
      'Windows-1252 cannot store the new text.',
      'It holds bytes that could not be read; open it to replace there.',
    ]);
    expect(plans.every((plan) => plan.text === undefined)).toBe(true);
  });

  it('does not write over a file changed after the preview', async () => {
    const { drive, env, found } = setUp();
    drive.put('t/a.txt', 'needle');
    const plans = await planReplace(env, 'D', [found('t/a.txt')], query, 'pin');
    drive.put('t/a.txt', 'someone else', 1_900_000_000_000);
    const report = await applyReplace(env, plans);
    expect(report.failed).toEqual([{ name: 'a.txt', reason: 'It was changed since the search.' }]);
    expect(drive.text('t/a.txt')).toBe('someone else');
  });

  it('replaces in open tabs: saves a clean one, leaves a dirty one unsaved', async () => {
    const tab = (name: string, text: string, dirty: boolean): Doc => {
      let value = text;
      return {
        name,
        drive: 'D',
        path: ['t'],
        dirty,
        editor: { getValue: () => value, replaceAll: (next: string) => (value = next) },
      } as unknown as Doc;
    };
    const clean = tab('clean.txt', 'a needle', false);
    const dirty = tab('dirty.txt', 'needle typed', true);
    const { drive, env, found } = setUp([clean, dirty]);
    drive.put('t/clean.txt', 'a needle');
    drive.put('t/dirty.txt', 'needle');
    const saves: Doc[] = [];
    env.save = async (doc) => (saves.push(doc), true);
    const plans = await planReplace(env, 'D', [found('t/clean.txt'), found('t/dirty.txt')], query, 'pin');
    const report = await applyReplace(env, plans);
    expect(clean.editor.getValue()).toBe('a pin');
    expect(dirty.editor.getValue()).toBe('pin typed');
    expect(saves).toEqual([clean]);
    expect(report.inTabs).toEqual(['dirty.txt']);
    expect(drive.text('t/dirty.txt')).toBe('needle');
  });
});
