// Start of the interface: the interface language's catalogue first, then one controller built
// on the page root and started. A failure to start replaces the page with its reason.

import { loadCatalogue, startUiLanguage } from '../core/i18n';
import { App } from './app';
import type { Feature } from './features';

/** Loads the catalogue, then builds and starts the controller on `root`; answers it, or null on failure. */
export async function boot(root: HTMLElement, features: readonly Feature[] = []): Promise<App | null> {
  // The root takes the focus when nothing else has it, without joining the tab order.
  root.tabIndex = -1;
  await loadCatalogue(startUiLanguage());
  try {
    const app = new App(root, features);
    await app.start();
    return app;
  } catch (error) {
    console.error(error);
    const message = error instanceof Error && error.message ? error.message : String(error);
    root.replaceChildren(`Orveli failed to start: ${message}`);
    // The page holds nothing to ask about any more: a close request closes the window.
    delete window.__orveliCloseWaiting;
    delete window.__orveliCloseRequest;
    return null;
  }
}
