// Plain text and CSV are not coloured.
import { NONE, type LineResult, type LineState } from './token';

/** Answers no tokens and the state "none" for any line. */
export function tokenizePlain(_line: string, _state: LineState = NONE): LineResult {
  return { tokens: [], state: NONE };
}
