// The file associations panel, attached to the controller as the `assoc` row of menu Config;
// the panel is a late module, loaded when first opened.

import { lateScreens } from '../late-screens-loader';

/** The associations feature as the controller attaches it. */
export interface AssociationsFeature {
  commands(): { id: string; title: string; menu: string; run: () => unknown }[];
}

/** The `assoc` command ("File associations...") for the controller. */
export function attachAssociations(): AssociationsFeature {
  return {
    commands: () => [{ id: 'assoc', title: 'File associations...', menu: 'Config', run: async () => (await lateScreens()).associationsOpen() }],
  };
}
