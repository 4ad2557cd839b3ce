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
