// Skins and zoom, attached to the controller: their command rows, the skin label, the zoom
// group and the bright/dark button in the top bar, the skin applied and the zoom set up first.

import { attachAppearance, buildSkinLabel, buildThemeButton, buildZoomGroup, type AppearanceFeature } from '../appearance';
import { addWebFontSheetAfterFrame } from '../appearance/web-font-sheet';
import type { App } from './app';
import type { Feature } from './features';

/** The appearance features in the controller's terms. */
export function appearanceFeature(): Feature {
  let appearance: AppearanceFeature | null = null;
  const attached = (app: App): AppearanceFeature => (appearance ??= attachAppearance(app));
  return {
    commands: (app) =>
      [...attached(app).commands.values()].map((command) => ({
        id: command.id,
        // The rows come translated already; translating a translation again finds nothing and keeps it.
        title: command.title,
        menu: command.menu,
        keys: command.keys,
        run: command.run,
      })),
    prepare: (app) => attached(app).start(),
    places: (app) => {
      const run = (id: string): void => void app.exec(id);
      const zoom = buildZoomGroup(run);
      app.skinLabel = buildSkinLabel();
      app.themeBtn = buildThemeButton(run);
      app.zoomBox = zoom.zoomBox;
      app.zoomPctBtn = zoom.zoomPctBtn;
      return { skinLabel: app.skinLabel, zoomBox: zoom.zoomBox, themeBtn: app.themeBtn };
    },
    pageBuilt: (app) => {
      attached(app).refreshControls();
      addWebFontSheetAfterFrame();
    },
    stop: () => appearance?.detach(),
  };
}
