import { describe, expect, it } from 'vitest';
import { ALL_EXTENSIONS, EXTENSION_GROUPS } from './assoc-groups';
import { actionMessage, blankStatus, readChangeResult, stateText, statusByExtension, type AssocStatus } from './assoc-rules';

const status = (fields: Partial<AssocStatus>): AssocStatus => ({ ...blankStatus('md'), ...fields });

describe('extension groups', () => {
  it('offer 71 extensions in four groups, each once', () => {
    expect(EXTENSION_GROUPS.map((group) => group.id)).toEqual(['text', 'web', 'code', 'config']);
    expect(ALL_EXTENSIONS).toHaveLength(71);
    expect(ALL_EXTENSIONS.slice(0, 5)).toEqual(['txt', 'text', 'log', 'md', 'markdown']);
  });
});

describe('stateText', () => {
  it.each([
    ['the editor', { isOrveli: true, handlerName: 'x' }, 'opened with Orveli'],
    ['the handler name', { progId: 'mdfile', handlerName: 'Markdown' }, 'Markdown'],
    ['the program identifier without a name', { progId: 'mdfile' }, 'mdfile'],
    ['no default app', {}, 'no default app'],
    ['a takeover by another app', { backedUp: true, progId: 'Other', backupHandlerName: 'Notes' }, 'changed by another app  ·  original: Notes'],
    ['the original identifier', { isOrveli: true, backedUp: true, backupProgId: 'mdfile' }, 'opened with Orveli  ·  original: mdfile'],
    ['an original without a readable value', { isOrveli: true, backedUp: true, hadValue: true }, 'opened with Orveli  ·  original: unknown'],
    ['no original at all', { isOrveli: true, backedUp: true }, 'opened with Orveli  ·  original: none'],
  ])('shows %s', (_name, fields, text) => {
    expect(stateText(status(fields))).toBe(text);
  });
});

describe('actionMessage', () => {
  it.each([
    ['Associated', { changed: ['md', 'txt'], failed: [] }, 'Associated: .md, .txt', false],
    ['Restored', { changed: [], failed: [] }, 'Nothing to do.', false],
    ['Restored', { changed: ['md'], failed: ['ini: no backup for this extension', 'log: x'] }, 'Restored: .md  —  2 failed: ini: no backup for this extension, log: x', true],
    ['Associated', { changed: [], failed: ['c: denied'] }, '1 failed: c: denied', true],
  ])('after %s of %j says %j', (verb, result, text, failed) => {
    expect(actionMessage(verb, result)).toEqual({ text, failed });
  });
});

describe('reading host answers', () => {
  it('keeps well-formed records and blanks mistyped members', () => {
    const byExt = statusByExtension([{ ext: 'md', progId: 5, isOrveli: 'yes', backedUp: true }, null, { progId: 'x' }]);
    expect([...byExt.keys()]).toEqual(['md']);
    expect(byExt.get('md')).toEqual({ ...blankStatus('md'), backedUp: true });
    expect(statusByExtension({})).toEqual(new Map());
    expect(readChangeResult(null)).toEqual({ changed: [], failed: [] });
  });
});
