// The skin commands seen from the interface: the live-preview picker, importing a file,
// the bright/dark toggle, and the top bar's skin label and bright/dark button.

import { pickList, type PickItem, type PickerHandle } from '../core/dialogs';
import { errorText } from '../core/errors';
import { translate } from '../core/i18n';
import { skinCatalogue } from './skin-catalogue';
import { allSkins, applySkin, currentSkin, deleteCustomSkin, findSkin, importSkin, isCustomSkin, selectSkin } from './skins';
import { MOON_ICON, SUN_ICON } from './theme-icons';

/** The few controller members the skin commands use. */
export interface SkinHost {
  /** Shows a notification ("info" or "error"). */
  toast(text: string, kind?: 'info' | 'error'): void;
  /** Lets the user choose files; answers none when the chooser is cancelled. */
  pickFiles(): Promise<readonly Blob[]>;
  /** The top bar's skin label, once built. */
  readonly skinLabel?: HTMLElement | null;
  /** The top bar's bright/dark button, once built. */
  readonly themeBtn?: HTMLElement | null;
}

/** Shows the current skin's name on the skin label. */
export function refreshSkinLabel(host: SkinHost): void {
  if (host.skinLabel) host.skinLabel.textContent = currentSkin().name;
}

/** Gives the bright/dark button the sun (dark skin) or moon (light skin) and its tooltip. */
export function refreshThemeBtn(host: SkinHost): void {
  const button = host.themeBtn;
  if (!button) return;
  const dark = currentSkin().dark;
  button.innerHTML = dark ? SUN_ICON : MOON_ICON;
  const tip = `${translate(dark ? 'Bright colours' : 'Dark blue (default)')} (Ctrl+Shift+B)`;
  button.title = tip;
  button.setAttribute('aria-label', tip);
}

function refreshTopBar(host: SkinHost): void {
  refreshSkinLabel(host);
  refreshThemeBtn(host);
}

/** Any dark skin goes to Corvane Bright, any light skin to Corvane Blue. */
export function toggleTheme(host: SkinHost): void {
  selectSkin(currentSkin().dark ? 'corvane-light' : 'corvane');
  refreshTopBar(host);
}

// Built-in rows first, imported rows after them (marked as removable).
function skinRows(): PickItem<string>[] {
  return allSkins().map((skin, index) => ({
    label: skin.name,
    hint: translate(skin.dark ? 'dark' : 'light') + (index >= skinCatalogue.length ? translate(' - custom (Del removes)') : ''),
    value: skin.id,
  }));
}

/**
 * The skin picker: every highlighted row is previewed; Delete removes a highlighted imported
 * skin; a choice is made current, a cancel shows the stored skin again.
 */
export async function skinPicker(host: SkinHost): Promise<void> {
  const rows = skinRows();
  const start = Math.max(0, rows.findIndex((row) => row.value === currentSkin().id));
  // Rows carry ids, and a built-in skin shadows an imported one of the same id, so the row
  // index is what tells the two apart.
  const onKey = (event: KeyboardEvent, picker: PickerHandle<string>): boolean => {
    if (event.key !== 'Delete') return false;
    const row = picker.current();
    const index = row ? picker.items.indexOf(row) : -1;
    if (row && index >= skinCatalogue.length && isCustomSkin(row.value)) {
      deleteCustomSkin(row.value);
      picker.setItems(skinRows(), true);
    }
    return true;
  };
  const chosen = await pickList(translate('Skins (live preview)'), rows, {
    noFilter: true,
    start,
    stayOpen: { ok: translate('Keep this skin'), cancel: translate('Cancel') },
    help: translate('Click or Up/Down to preview. Enter or "Keep this skin" applies it.'),
    onHighlight: (item) => {
      const skin = findSkin(item.value);
      if (skin) applySkin(skin);
    },
    onKey,
  });
  if (chosen !== null) selectSkin(chosen);
  else applySkin(currentSkin());
  refreshTopBar(host);
}

/** Imports the first picked skin file, makes it current and says so; failures become one error notification. */
export async function importSkinCmd(host: SkinHost): Promise<void> {
  let files: readonly Blob[];
  try {
    files = await host.pickFiles();
  } catch (error) {
    host.toast(translate('Invalid skin file: {err}', { err: errorText(error) }), 'error');
    return;
  }
  if (files.length === 0) return;
  try {
    const skin = importSkin(await files[0].text());
    selectSkin(skin.id);
    refreshTopBar(host);
    host.toast(translate('Skin "{name}" imported.', { name: skin.name }));
  } catch (error) {
    host.toast(translate('Invalid skin file: {err}', { err: errorText(error) }), 'error');
  }
}
