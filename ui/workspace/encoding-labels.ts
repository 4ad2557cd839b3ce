// The status bar's short names of a document's encoding and line ending.

/** Encoding ids a document can have. */
export type EncodingId = 'utf-8' | 'utf-8-bom' | 'utf-16le' | 'utf-16be' | 'latin1';

/** A document's line ending: CR LF, CR alone or LF alone. */
export type LineEnding = '\r\n' | '\r' | '\n';

/** The label of an encoding with its byte-order-mark flag ("UTF-8", "UTF-8 BOM", "Windows-1252"). */
export function encodingLabel(encoding: EncodingId, bom: boolean): string {
  switch (encoding) {
    case 'utf-8':
      return bom ? 'UTF-8 BOM' : 'UTF-8';
    case 'utf-8-bom':
      return 'UTF-8 BOM';
    case 'utf-16le':
      return 'UTF-16 LE';
    case 'utf-16be':
      return 'UTF-16 BE';
    case 'latin1':
      return 'Windows-1252';
  }
}

/** "CRLF", "CR", or "LF" for anything else. */
export function lineEndingLabel(eol: string): string {
  if (eol === '\r\n') return 'CRLF';
  if (eol === '\r') return 'CR';
  return 'LF';
}
