// How the appearance features join the controller: their command rows, their start-up
// step and the refresh of their top-bar controls.

import type { CommandInfo } from '../core/keymap';
import { translate } from '../core/i18n';
import { importSkinCmd, refreshSkinLabel, refreshThemeBtn, skinPicker, toggleTheme, type SkinHost } from './skin-controls';
import { currentSkin, selectSkin } from './skins';
import { refreshZoomGroup } from './top-controls';
import { initZoom, onZoomChange, zoomIn, zoomOut, zoomReset } from './zoom';

/** The controller members the appearance features use (all read when needed, not at attach). */
export interface AppearanceApp extends SkinHost {
  readonly zoomBox?: HTMLElement | null;
  readonly zoomPctBtn?: HTMLElement | null;
}

/** One command row: the table's fields plus the action. */
export interface AppearanceCommand extends CommandInfo {
  run: () => void | Promise<void>;
}

/** What `attachAppearance` hands back to the controller. */
export interface AppearanceFeature {
  /** The rows of the command table, by id: skin, theme.toggle, skin.import, zoom.in, zoom.out, zoom.reset. */
  commands: ReadonlyMap<string, AppearanceCommand>;
  /** Start-up step 1: applies the current skin (storing a replacement for an unknown id) and sets up the zoom. */
  start(): Promise<void>;
  /** After the top bar is built: skin label, bright/dark button and zoom group. */
  refreshControls(): void;
  /** Removes the zoom listener (page teardown and tests). */
  detach(): void;
}

/** Attaches the skins and the zoom to `app`. */
export function attachAppearance(app: AppearanceApp): AppearanceFeature {
  const rows: AppearanceCommand[] = [
    { id: 'zoom.in', title: translate('Zoom in'), menu: 'View', keys: ['Ctrl+=', 'Ctrl++', 'Ctrl+Shift++', 'Ctrl+Shift+='], run: zoomIn },
    { id: 'zoom.out', title: translate('Zoom out'), menu: 'View', keys: ['Ctrl+-', 'Ctrl+Shift+_'], run: zoomOut },
    { id: 'zoom.reset', title: translate('Reset zoom (100%)'), menu: 'View', keys: ['Ctrl+0'], run: zoomReset },
    { id: 'skin', title: translate('Choose skin'), menu: 'Config', keys: ['F10', 'Alt+S'], run: () => skinPicker(app) },
    { id: 'theme.toggle', title: translate('Bright / dark colours'), menu: 'Config', keys: ['Ctrl+Shift+B'], run: () => toggleTheme(app) },
    { id: 'skin.import', title: translate('Import skin (.json)'), menu: 'Config', keys: [], run: () => importSkinCmd(app) },
  ];
  const stopListening = onZoomChange((factor) => refreshZoomGroup(app, factor));
  return {
    commands: new Map(rows.map((row) => [row.id, row])),
    async start() {
      selectSkin(currentSkin().id);
      await initZoom();
    },
    refreshControls() {
      refreshSkinLabel(app);
      refreshThemeBtn(app);
      refreshZoomGroup(app);
    },
    detach: stopListening,
  };
}
