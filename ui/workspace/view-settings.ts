// The view settings that every editor shares, with their ranges. Pure rules; the controller
// holds the values and writes each change to the settings store at once.

import { readSetting } from '../core/settings';

/** The shared view settings of the editors. */
export interface ViewSettings {
  fontSize: number;
  tabWidth: number;
  wordWrap: boolean;
  lineNumbers: boolean;
  showWhitespace: boolean;
  closeBrackets: boolean;
}

export const FONT_MIN = 8;
export const FONT_MAX = 48;
export const FONT_DEFAULT = 15;
export const TAB_MIN = 1;
export const TAB_MAX = 16;
export const TAB_DEFAULT = 4;

/** `size` rounded and clamped into the font range; a value that is not a number gives the default. */
export function clampFontSize(size: number): number {
  if (!Number.isFinite(size)) return FONT_DEFAULT;
  return Math.min(FONT_MAX, Math.max(FONT_MIN, Math.round(size)));
}

/**
 * The tab width an answer of the tab-width prompt asks for, or null when it is not a number
 * from 1 to 16; halves round up ("2.5" gives 3).
 */
export function parseTabWidth(answer: string): number | null {
  if (answer.trim() === '') return null;
  const value = Number(answer);
  if (!Number.isFinite(value) || value < TAB_MIN || value > TAB_MAX) return null;
  return Math.floor(value + 0.5);
}

/** The view settings as stored, each damaged or out-of-range value replaced by its default. */
export function readViewSettings(): ViewSettings {
  const tabWidth = readSetting('tabWidth');
  return {
    fontSize: clampFontSize(readSetting('fontSize')),
    tabWidth: Number.isFinite(tabWidth) && tabWidth >= TAB_MIN && tabWidth <= TAB_MAX ? Math.round(tabWidth) : TAB_DEFAULT,
    wordWrap: readSetting('wordWrap'),
    lineNumbers: readSetting('lineNumbers'),
    showWhitespace: readSetting('showWhitespace'),
    closeBrackets: readSetting('closeBrackets'),
  };
}
