// The system fonts that draw the scripts the bundled fonts lack, for Windows, macOS and
// Linux alike. They end every interface and monospace stack, so that Chinese, Japanese,
// Korean, Thai, Hebrew, Arabic, Devanagari, Bengali text and emoji show real glyphs instead of
// boxes whatever font a skin chose. A family a system lacks is simply skipped.

/** Proportional families, by script; ahead of the generic sans-serif. */
export const UI_SCRIPT_FAMILIES: readonly string[] = [
  'Segoe UI', 'Noto Sans',
  'Microsoft YaHei', 'PingFang SC', 'Noto Sans CJK SC', 'Source Han Sans SC', 'WenQuanYi Micro Hei',
  'Yu Gothic UI', 'Meiryo', 'Hiragino Sans', 'Noto Sans CJK JP',
  'Malgun Gothic', 'Apple SD Gothic Neo', 'Noto Sans CJK KR',
  'Nirmala UI', 'Noto Sans Devanagari', 'Kohinoor Devanagari', 'Noto Sans Bengali', 'Kohinoor Bangla',
  'Leelawadee UI', 'Thonburi', 'Noto Sans Thai',
  'Noto Sans Hebrew', 'Arial Hebrew',
  'Segoe UI Arabic', 'Noto Sans Arabic', 'Geeza Pro',
  'Segoe UI Emoji', 'Apple Color Emoji', 'Noto Color Emoji',
];

/**
 * Families behind the monospace fonts: the fixed-width CJK faces first, then the same script
 * families as the interface (the bundled Devanagari and Bengali faces among them), so that a
 * line of code in any script keeps its glyphs.
 */
export const MONO_SCRIPT_FAMILIES: readonly string[] = [
  'Consolas', 'DejaVu Sans Mono', 'Noto Sans Mono',
  'Noto Sans Mono CJK SC', 'MS Gothic', 'Osaka-Mono', 'NSimSun',
  ...UI_SCRIPT_FAMILIES,
];

/** `families` quoted and joined as CSS font-family text. */
export function familyList(families: readonly string[]): string {
  return families.map((family) => `'${family}'`).join(', ');
}
