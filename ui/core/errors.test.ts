import { afterEach, describe, expect, it, vi } from 'vitest';
import { CancelError, errorText } from './errors';
import { loadCatalogue } from './i18n';

afterEach(async () => {
  vi.unstubAllGlobals();
  await loadCatalogue('en');
});

describe('CancelError', () => {
  it('is an Error named CancelError with the message Cancelled', () => {
    const error = new CancelError();
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe('CancelError');
    expect(error.message).toBe('Cancelled');
  });
});

describe('errorText', () => {
  it.each([
    ['a cancel', new CancelError(), 'Cancelled'],
    ['a plain error', new Error('The disk is full'), 'The disk is full'],
    ['a platform exception', new DOMException('The file could not be read.', 'NotReadableError'), 'NotReadableError: The file could not be read.'],
    ['a text', 'Bad drive', 'Bad drive'],
    ['a number', 42, '42'],
    ['an error without a message', new TypeError(''), 'TypeError'],
  ])('shows %s', (_case, error, expected) => {
    expect(errorText(error)).toBe(expected);
  });

  it('translates host texts but never a platform exception', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response(JSON.stringify({ 'The disk is full': 'Der Datenträger ist voll', Cancelled: 'Abgebrochen', 'boom': 'Bumm' }))),
    );
    await loadCatalogue('de');
    expect(errorText(new Error('The disk is full'))).toBe('Der Datenträger ist voll');
    expect(errorText(new CancelError())).toBe('Abgebrochen');
    expect(errorText('boom')).toBe('Bumm');
    expect(errorText(new DOMException('boom', 'AbortError'))).toBe('AbortError: boom');
  });
});
