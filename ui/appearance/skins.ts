// The skin in force: the catalogue plus the imported skins, applying a skin to the page,
// choosing, importing and deleting. Previews only apply; choosing also stores.

import { readSetting, writeSetting } from '../core/settings';
import { skinCatalogue } from './skin-catalogue';
import { derivedTextColours } from './readable-text';
import { surfaceTextColours } from './surface-text';
import { checkStoredSkin, parseSkinFile } from './skin-import';
import { baseSkinVars, type Skin } from './skin-types';
import { stackForSystem } from './system-font-stack';

/** Id of the style element that holds the current skin's extra style text. */
export const SKIN_STYLE_ID = 'skin-css';

let customSkins: Skin[] = [];
let currentId = 'corvane';

/** Reads the imported skins and the current id from the settings store (done once at load). */
export function loadSkinState(): void {
  customSkins = readSetting('customSkins')
    .map(checkStoredSkin)
    .filter((skin): skin is Skin => skin !== null);
  currentId = readSetting('skin');
}
loadSkinState();

/** The built-in catalogue followed by the imported skins. */
export function allSkins(): Skin[] {
  return [...skinCatalogue, ...customSkins];
}

/** The first skin with `id`: a built-in skin wins over an imported one of the same id. */
export function findSkin(id: string): Skin | undefined {
  return allSkins().find((skin) => skin.id === id);
}

/** The skin whose id is current, else the first built-in skin. */
export function currentSkin(): Skin {
  return findSkin(currentId) ?? skinCatalogue[0];
}

/** Whether an imported skin has `id`. */
export function isCustomSkin(id: string): boolean {
  return customSkins.some((skin) => skin.id === id);
}

/** The merged variables of `skin`, keyed by custom-property name ("--bg"). */
export function skinProperties(skin: Skin): Map<string, string> {
  const props = new Map<string, string>();
  for (const [name, value] of Object.entries({ ...baseSkinVars, ...skin.vars })) {
    props.set(name.startsWith('--') ? name : `--${name}`, value);
  }
  return props;
}

/** Shows `skin` on the page without storing anything (previews use this). */
export function applySkin(skin: Skin, doc: Document = document): void {
  const root = doc.documentElement;
  // Collected first: removing while walking the declaration would skip entries.
  const stale: string[] = [];
  for (let i = 0; i < root.style.length; i++) {
    const name = root.style.item(i);
    if (name.startsWith('--')) stale.push(name);
  }
  for (const name of stale) root.style.removeProperty(name);

  const props = skinProperties(skin);
  for (const [name, value] of props) root.style.setProperty(name, name.startsWith('--font') ? stackForSystem(value) : value);
  // Readable text on the filled colours; a skin that names its own keeps it.
  const plainNames = Object.fromEntries([...props].map(([name, value]) => [name.slice(2), value]));
  for (const [name, value] of Object.entries({ ...derivedTextColours(plainNames), ...surfaceTextColours(plainNames) })) {
    if (!props.has(`--${name}`)) root.style.setProperty(`--${name}`, value);
  }
  root.style.colorScheme = skin.dark ? 'dark' : 'light';
  root.setAttribute('data-skin', skin.id);
  root.setAttribute('data-dark', skin.dark ? '1' : '0');

  let style = doc.getElementById(SKIN_STYLE_ID);
  if (!style) {
    style = doc.createElement('style');
    style.id = SKIN_STYLE_ID;
    doc.head.append(style);
  }
  style.textContent = skin.css ?? '';

  const merged = { ...baseSkinVars, ...skin.vars };
  const themeColour = merged.header || merged['--header'] || '#000';
  let meta = doc.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = doc.createElement('meta');
    meta.name = 'theme-color';
    doc.head.append(meta);
  }
  meta.content = themeColour;
}

/** Makes the skin with `id` (or the first built-in skin) current, stores and applies it. */
export function selectSkin(id: string): Skin {
  const skin = findSkin(id) ?? skinCatalogue[0];
  currentId = skin.id;
  writeSetting('skin', skin.id);
  applySkin(skin);
  return skin;
}

/**
 * Reads a skin file's text, stores the skin at the end of the imported list (replacing one
 * with the same id) and returns it. Throws the reader's or the check's error; nothing is
 * stored then.
 */
export function importSkin(text: string): Skin {
  const skin = parseSkinFile(text, skinCatalogue[0]);
  customSkins = [...customSkins.filter((other) => other.id !== skin.id), skin];
  writeSetting('customSkins', customSkins);
  return skin;
}

/** Removes the imported skin `id`; when it was current, the first built-in skin takes over. */
export function deleteCustomSkin(id: string): void {
  if (!isCustomSkin(id)) return;
  // A built-in skin of the same id shadows the imported one and stays current.
  const wasCurrent = currentId === id && !skinCatalogue.some((skin) => skin.id === id);
  customSkins = customSkins.filter((skin) => skin.id !== id);
  writeSetting('customSkins', customSkins);
  if (wasCurrent) selectSkin(skinCatalogue[0].id);
}
