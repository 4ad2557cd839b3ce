// Reading a skin file: the checks, the default name and id, and the merge over the house
// skin. Pure: storing the result is the caller's business.

import type { Skin } from './skin-types';

/** The failure text of a file that is not an object with an object `vars`. */
export const NEEDS_VARS = 'Skin JSON needs a "vars" object.';

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** "custom-" and `name` lowered, every run of characters other than a-z and 0-9 made one "-". */
export function customSkinId(name: string): string {
  return `custom-${name.toLowerCase().replace(/[^a-z0-9]+/g, '-')}`;
}

// A skin file's CSS becomes page style. The page's policy already refuses every fetch from
// outside the program; these rules make sure an imported skin does not even ask: @import
// rules go, and url() references keep only data: and same-origin relative targets.
const IMPORT_RULE = /@import\b[^;]*;?/gi;
const URL_REF = /url\(\s*(['"]?)(.*?)\1\s*\)/gi;
const REMOTE = /^(?:[a-z][a-z0-9+.-]*:|\/\/|\\\\)/i;

/** `css` without @import rules and without url() references to anything outside the page. */
export function confineSkinCss(css: string): string {
  return css.replace(IMPORT_RULE, '').replace(URL_REF, (whole, _quote: string, target: string) => {
    const t = target.trim();
    return REMOTE.test(t) && !/^data:/i.test(t) ? 'none' : whole;
  });
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'object' ? JSON.stringify(value) : String(value);
}

/**
 * The skin record a skin file's text describes, merged over `house` (the first built-in
 * skin). Throws the JSON reader's error for bad syntax, and `NEEDS_VARS` when the text is not
 * an object with an object `vars`.
 */
export function parseSkinFile(text: string, house: Skin): Skin {
  const data: unknown = JSON.parse(text);
  if (!isObject(data) || !isObject(data.vars)) throw new Error(NEEDS_VARS);
  const fileVars = data.vars;
  const name = data.name === undefined || data.name === null ? 'Custom skin' : textOf(data.name);
  const id = data.id === undefined || data.id === null ? customSkinId(name) : textOf(data.id);
  const defines = (variable: string) => variable in fileVars || `--${variable}` in fileVars;

  const vars: Record<string, string> = { ...house.vars };
  // A plain colour in the file must not stay hidden behind the house gradient.
  if (defines('bg')) delete vars['app-bg'];
  if (defines('panel')) delete vars['panel-bg'];
  if (defines('dialog')) delete vars['dialog-bg'];
  for (const [variable, value] of Object.entries(fileVars)) {
    // The two spellings of one variable would both reach the page; the file's own wins.
    const bare = variable.startsWith('--') ? variable.slice(2) : variable;
    if (bare !== variable) delete vars[bare];
    vars[variable] = confineSkinCss(textOf(value));
  }

  const skin: Skin = { id, name, dark: data.dark !== false, vars };
  if (data.css !== undefined) skin.css = typeof data.css === 'string' ? confineSkinCss(data.css) : textOf(data.css);
  return skin;
}

/** `value` as a stored imported skin when it has the record's shape, else null. */
export function checkStoredSkin(value: unknown): Skin | null {
  if (!isObject(value) || typeof value.id !== 'string' || typeof value.name !== 'string' || !isObject(value.vars)) return null;
  const vars: Record<string, string> = {};
  for (const [name, v] of Object.entries(value.vars)) if (typeof v === 'string') vars[name] = confineSkinCss(v);
  const skin: Skin = { id: value.id, name: value.name, dark: value.dark !== false, vars };
  if (typeof value.css === 'string') skin.css = confineSkinCss(value.css);
  return skin;
}
