// The menu bar from the keyboard, as on the desktop: Alt pressed and let go alone opens the
// menus at the first one, Alt with a menu's access key opens that menu, and the access
// letters are underlined while Alt is down (the names are plain text otherwise). A chord of
// the keymap always wins over an access key, and nothing happens while a dialog or the menu
// is open.

import { keyChordOf, keyPressOf } from '../core/chords';
import { translate } from '../core/i18n';
import { menuAccessKeys, menuOfAccessKey, nameWithAccess } from '../core/menu-access';
import { altChordsOf, isMenuOpen, MENU_NAMES } from '../core/menu-bar';
import type { App } from './app';
import type { Feature } from './features';

/** The access key of each menu for the keymap in force. */
export function currentAccessKeys(app: App): string[] {
  return menuAccessKeys(
    MENU_NAMES.map((name) => translate(name)),
    MENU_NAMES,
    altChordsOf(app.commands, (id) => app.keymap.keysFor(id)),
  );
}

// Writes the access letters into the top bar's menu names (`span.mb`), or with no keys the
// plain names back (the names hold one text while Alt is up).
function markNames(app: App, keys: readonly string[]): void {
  app.menuBarEl.querySelectorAll<HTMLElement>('.mb').forEach((name, index) => {
    name.replaceChildren(...nameWithAccess(translate(MENU_NAMES[index]!), keys[index] ?? ''));
  });
}

/** The feature: listens to Alt on the whole page. */
export function attachMenuKeys(): Feature {
  let app: App | null = null;
  // Alt went down with nothing else since, so letting it go opens the menus.
  let altAlone = false;
  const busy = (): boolean => isMenuOpen() || document.querySelector('.overlay') !== null;
  const altHeld = (held: boolean): void => {
    if (!held && !document.body.classList.contains('alt-held')) return;
    document.body.classList.toggle('alt-held', held);
    if (app) markNames(app, held ? currentAccessKeys(app) : []);
  };

  const keydown = (event: KeyboardEvent): void => {
    if (!app || busy()) {
      altAlone = false;
      return;
    }
    if (event.key === 'Alt') {
      altAlone = !event.ctrlKey && !event.metaKey && !event.shiftKey;
      if (altAlone) altHeld(true);
      return;
    }
    altAlone = false;
    if (!event.altKey || event.ctrlKey || event.metaKey || event.repeat) return;
    // The keymap's own Alt chords (Alt+X, Alt+1 ...) stay with their commands.
    if (app.keymap.commandFor(keyChordOf(keyPressOf(event)))) return;
    const index = menuOfAccessKey(currentAccessKeys(app), event);
    if (index < 0) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    altHeld(false);
    void app.openMenu(index);
  };
  const keyup = (event: KeyboardEvent): void => {
    if (event.key !== 'Alt') return;
    altHeld(false);
    const open = altAlone && app !== null && !busy();
    altAlone = false;
    if (!open) return;
    // The web view must not take the lone Alt for its own menu key.
    event.preventDefault();
    void app!.openMenu(0);
  };
  const reset = (): void => {
    altAlone = false;
    altHeld(false);
  };

  return {
    prepare(attached) {
      app = attached;
      // Ahead of the controller's key handler, so that every key after Alt is seen.
      window.addEventListener('keydown', keydown, true);
      window.addEventListener('keyup', keyup, true);
      window.addEventListener('mousedown', reset, true);
      window.addEventListener('blur', reset);
    },
    stop() {
      window.removeEventListener('keydown', keydown, true);
      window.removeEventListener('keyup', keyup, true);
      window.removeEventListener('mousedown', reset, true);
      window.removeEventListener('blur', reset);
      app = null;
    },
  };
}
