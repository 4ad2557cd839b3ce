// Actions that reach outside the page: opening a web address, quitting, resetting every
// setting.

import { invoke, isNative } from '../core/bridge';
import { confirmBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import { clearSettings } from '../core/settings';
import type { App } from './app';
import { mayDiscardAll } from './documents';

/**
 * Opens `url` with the system's default handler (through the host), or in a new browsing
 * context without a reference back to this page. Only web addresses are opened; a failure
 * rises to the caller.
 */
export async function openUrl(url: string): Promise<void> {
  const protocol = new URL(url).protocol;
  if (protocol !== 'https:' && protocol !== 'http:') throw new Error(translate('Only web addresses can be opened.'));
  if (isNative()) {
    await invoke('sys_open_url', { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** Asks about unsaved documents, then closes the window (host-less: says how to exit). */
export async function quit(app: App): Promise<void> {
  if (!(await mayDiscardAll(app))) return;
  if (!isNative()) {
    app.toast(translate('Close this browser tab or window to exit.'));
    return;
  }
  app.allowLeaving();
  try {
    await invoke('shell_close');
  } catch {
    // A shell that cannot close its window (a browser tab): the page tries itself.
    window.close();
  }
}

/** After a confirmation, removes every setting and restarts the interface. */
export async function resetSettings(reload: () => void = () => location.reload()): Promise<void> {
  const yes = await confirmBox(
    translate('Reset settings'),
    translate('Reset skin, shortcuts, font size and remembered files? Your documents are not touched.'),
    translate('Reset'),
    true,
  );
  if (!yes) return;
  clearSettings();
  reload();
}
