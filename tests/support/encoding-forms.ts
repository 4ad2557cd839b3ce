// The forms a file's text can be written in, for the encoders' tables: each encoding with the
// mark flag it may carry, and each line ending.
import type { EncodingId, LineEnding } from '../../ui/workspace/encoding';

export const ENCODING_FORMS: readonly [EncodingId, boolean][] = [
  ['utf-8', false],
  ['utf-8', true],
  ['utf-8-bom', true],
  ['utf-16le', true],
  ['utf-16be', true],
  ['latin1', false],
];

export const LINE_ENDINGS: readonly LineEnding[] = ['\n', '\r\n', '\r'];
