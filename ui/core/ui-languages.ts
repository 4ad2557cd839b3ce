// The twenty interface languages, in the order the language picker lists them.

/** One interface language. */
export interface UiLanguage {
  /** Two-letter code, also the name of its catalogue file. */
  code: string;
  /** English name. */
  name: string;
  /** Name in the language itself. */
  native: string;
  /** Written right to left. */
  rtl?: true;
}

/** The interface languages; the first row, English, is the fallback for unknown codes. */
export const uiLanguages: readonly UiLanguage[] = [
  { code: 'en', name: 'English', native: 'English' },
  { code: 'zh', name: 'Chinese', native: '中文' },
  { code: 'hi', name: 'Hindi', native: 'हिन्दी' },
  { code: 'es', name: 'Spanish', native: 'Español' },
  { code: 'fr', name: 'French', native: 'Français' },
  { code: 'ar', name: 'Arabic', native: 'العربية', rtl: true },
  { code: 'bn', name: 'Bengali', native: 'বাংলা' },
  { code: 'pt', name: 'Portuguese', native: 'Português' },
  { code: 'ru', name: 'Russian', native: 'Русский' },
  { code: 'id', name: 'Indonesian', native: 'Bahasa Indonesia' },
  { code: 'ur', name: 'Urdu', native: 'اردو', rtl: true },
  { code: 'de', name: 'German', native: 'Deutsch' },
  { code: 'ja', name: 'Japanese', native: '日本語' },
  { code: 'tr', name: 'Turkish', native: 'Türkçe' },
  { code: 'ko', name: 'Korean', native: '한국어' },
  { code: 'vi', name: 'Vietnamese', native: 'Tiếng Việt' },
  { code: 'it', name: 'Italian', native: 'Italiano' },
  { code: 'pl', name: 'Polish', native: 'Polski' },
  { code: 'uk', name: 'Ukrainian', native: 'Українська' },
  { code: 'nl', name: 'Dutch', native: 'Nederlands' },
];
