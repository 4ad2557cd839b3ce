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

/**
 * Asks about unsaved documents, then closes the window. A browser tab that neither the host
 * nor the page may close stays open with its leave-page guard on, and the user is told how
 * to exit, as without the host.
 */
export async function quit(app: App): Promise<void> {
  // Work kept in the backup store comes back at the next start; only the rest is asked about.
  if (!(await mayDiscardAll(app, await app.docsToAskOnClose()))) return;
  if (isNative()) {
    app.allowLeaving();
    try {
      await invoke('shell_close');
      return;
    } catch {
      // A browser tab: the host cannot close it.
    }
    // A window that the page may close (an application window holding only this page)
    // closes here; a tab the user opened stays.
    window.close();
    if (window.closed) return;
    app.allowLeaving(false);
  }
  app.toast(translate('Close this browser tab or window to exit.'));
}

// The close request being answered, per controller: a second request while its questions
// show is the same request.
const closeRequests = new WeakMap<App, Promise<void>>();

/**
 * What a close request of the desktop window does (its close button, the window manager, the
 * session ending): what Quit does (keep the work, or the unsaved-changes questions), then the
 * close. Cancel keeps the window and every text.
 */
export function answerCloseRequest(app: App): Promise<void> {
  let answer = closeRequests.get(app);
  if (!answer) {
    answer = quit(app).finally(() => closeRequests.delete(app));
    closeRequests.set(app, answer);
  }
  return answer;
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
