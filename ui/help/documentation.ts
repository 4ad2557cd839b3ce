// The documentation texts by interface language, and the choice of one.

import { currentUiLanguage } from '../core/i18n';
import { DOCUMENTATION_EN } from './documentation-en';

/** Documentation text by interface language code; `en` is the fallback of every other. */
export const docTexts: Readonly<Record<string, string>> = Object.freeze({ en: DOCUMENTATION_EN });

/** A documentation text and the language it is written in. */
export interface ChosenDocumentation {
  code: string;
  text: string;
}

/**
 * The documentation for interface language `code`, or the English text when there is none;
 * `{site}` in the text becomes `site`, the vendor's web address.
 */
export function documentationFor(code: string = currentUiLanguage(), site = ''): ChosenDocumentation {
  const own = Object.prototype.hasOwnProperty.call(docTexts, code) ? docTexts[code] : undefined;
  const chosen = own !== undefined ? { code, text: own } : { code: 'en', text: docTexts.en! };
  return { code: chosen.code, text: chosen.text.replaceAll('{site}', site) };
}
