// Code formatting: chooses the re-indenter for a language. Every re-indenter changes only the
// white space at the start and end of lines and at the end of the text; it never joins, splits
// or reorders lines.

import { braceScanner } from './format-brace';
import { indentUnit, reindentLines } from './format-lines';
import { tagScanner } from './format-markup';
import { formatPython } from './format-python';
import { languageById } from './languages';

export { voidElements } from './format-markup';

/** Language ids re-indented by bracket depth. */
export const braceLanguages: readonly string[] = [
  'rust', 'javascript', 'typescript', 'jsx', 'tsx', 'json', 'jsonc', 'css', 'scss', 'less', 'c',
  'cpp', 'csharp', 'java', 'kotlin', 'go', 'php', 'swift', 'dart', 'ruby', 'perl', 'r',
];

/** Language ids re-indented by tag depth. */
export const tagLanguages: readonly string[] = ['html', 'xml'];

/** The formatter family of a language. */
export type FormatKind = 'braces' | 'html' | 'python' | 'plain';

/** The family that formats language `id`; "plain" for every language without a formatter. */
export function formatKind(id: string): FormatKind {
  if (braceLanguages.includes(id)) return 'braces';
  if (tagLanguages.includes(id)) return 'html';
  if (id === 'python') return 'python';
  return 'plain';
}

/** Whether language `id` can be formatted. */
export function canFormat(id: string): boolean {
  return formatKind(id) !== 'plain';
}

/**
 * `text` re-indented for language `id` with an indentation unit of `tabWidth` spaces (rounded,
 * clamped to 1..16). The result ends with exactly one LF unless it is empty. Only for ids
 * where `canFormat` is true; any other throws a RangeError.
 */
export function formatCode(text: string, id: string, tabWidth = 4): string {
  const unit = indentUnit(tabWidth);
  switch (formatKind(id)) {
    case 'braces':
      return reindentLines(text, unit, braceScanner(languageById(id).lineComment ?? ''));
    case 'html':
      return reindentLines(text, unit, tagScanner());
    case 'python':
      return formatPython(text, unit);
    default:
      throw new RangeError(`No formatter for the language "${id}".`);
  }
}
