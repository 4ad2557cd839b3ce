// How a failure becomes the message the user sees, and the error that marks a cancel.

import { translate } from './i18n';

/** Marks an operation the user cancelled; the command runner drops it silently. */
export class CancelError extends Error {
  constructor() {
    super('Cancelled');
    this.name = 'CancelError';
  }
}

/** A write refused because the file is no longer the one the page knew: another program changed it. */
export class FileChangedError extends Error {
  constructor() {
    super('The file was changed by another program');
    this.name = 'FileChangedError';
  }
}

/**
 * A chunk of a write found that the host no longer holds the partial file the write's earlier
 * chunks made (removed, replaced, or already put in place): nothing was changed, and the write
 * starts again from its first chunk.
 */
export class PartialLostError extends Error {
  constructor() {
    super('The partial file of this save is gone or was replaced; the file was left as it was');
    this.name = 'PartialLostError';
  }
}

/** True for errors raised by the web view's own services (they carry a name of their own). */
function isPlatformException(error: unknown): error is DOMException {
  return typeof DOMException !== 'undefined' && error instanceof DOMException;
}

/**
 * The message shown for a failure: a platform exception as "Name: message", untranslated;
 * any other error as the translation of its message (host failure texts are catalogue
 * keys); any other value as the translation of its text form.
 */
export function errorText(error: unknown): string {
  if (isPlatformException(error)) return `${error.name}: ${error.message}`;
  if (error instanceof Error) return translate(error.message || error.name);
  return translate(String(error));
}
