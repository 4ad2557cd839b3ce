// Documentation and updates, attached to the controller: the `guide` row (Shift+F1, menu
// Help, and with it the top bar's Help button), and the update checker, started once the
// first document is open and stopped with the controller. The viewer and the dialog are
// late modules, loaded when first shown.

import { errorText } from '../core/errors';
import { UpdateChecker } from './update-checker';
import type { UpdateManifest } from './versions';
import { lateScreens } from '../late-screens-loader';

/** The members of the controller that help and updates use. */
export interface HelpApp {
  /** The vendor's HTTPS base address. */
  readonly siteAddress: string;
  /** Opens a web address outside the program; failures rise. */
  openUrl(url: string): Promise<void>;
  toast(text: string, kind?: 'info' | 'error'): void;
}

/** A command row in the controller's terms. */
interface HelpCommandRow {
  id: string;
  title: string;
  menu: string;
  keys?: readonly string[];
  run: () => unknown;
}

/** The help feature as the controller attaches it. */
export interface HelpFeature {
  commands(app: HelpApp): HelpCommandRow[];
  started(app: HelpApp): void;
  stop(app: HelpApp): void;
  /** The running checker (after start), for tests and diagnostics. */
  readonly checker: UpdateChecker | null;
}

/** Opens `url` through the controller; a failure becomes an error notification. */
function openOrSay(app: HelpApp, url: string): void {
  app.openUrl(url).catch((error: unknown) => app.toast(errorText(error), 'error'));
}

/**
 * The controller's "Update available" dialog for `manifest`, answered through `checker`; a
 * dialog that cannot be loaded is told as an error notification.
 */
export async function showUpdatePopupFor(app: HelpApp, checker: UpdateChecker, manifest: UpdateManifest): Promise<void> {
  try {
    const { showUpdatePopup } = await lateScreens();
    showUpdatePopup(manifest, {
      download: (url) => openOrSay(app, url),
      remind: (version) => checker.dismiss(version),
      skip: (version) => checker.skipVersion(version),
    });
  } catch (error) {
    app.toast(errorText(error), 'error');
  }
}

/** Documentation, the Help button and the update checker for the controller. */
export function attachHelp(): HelpFeature {
  let checker: UpdateChecker | null = null;
  return {
    get checker() {
      return checker;
    },
    commands: (app) => [
      { id: 'guide', title: 'Documentation', menu: 'Help', keys: ['Shift+F1'], run: async () => (await lateScreens()).openDocumentation((url) => openOrSay(app, url)) },
    ],
    started: (app) => {
      if (checker) return;
      const created: UpdateChecker = new UpdateChecker({
        manifestUrl: `${app.siteAddress}/update.json`,
        onNotify: (manifest) => void showUpdatePopupFor(app, created, manifest),
      });
      checker = created;
      // The controller does not wait for the first check.
      void created.start();
    },
    stop: () => {
      checker?.stop();
      checker = null;
    },
  };
}
