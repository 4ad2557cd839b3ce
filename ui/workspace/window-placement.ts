// The browser app window's place, reported to the host that serves the page as a desktop
// program (Windows), which opens the next window the same way. A host that does not keep it
// (`--serve`, the GTK window with its own keeper) refuses the first report, and no more go.

import { invoke, isNative } from '../core/bridge';
import type { Feature } from './features';

/** What the host stores: the outer window in screen pixels and its state. */
export interface WindowPlacement {
  x: number;
  y: number;
  width: number;
  height: number;
  maximized: boolean;
  fullscreen: boolean;
}

/** The placement of `view` as the page sees it. A window filling the available screen counts as maximised. */
export function placementOf(view: Pick<Window, 'screenX' | 'screenY' | 'outerWidth' | 'outerHeight' | 'screen'>, fullscreen: boolean): WindowPlacement {
  const { availWidth, availHeight } = view.screen;
  return {
    x: view.screenX,
    y: view.screenY,
    width: view.outerWidth,
    height: view.outerHeight,
    maximized: view.outerWidth >= availWidth && view.outerHeight >= availHeight,
    fullscreen,
  };
}

/** How often a moved window is noticed (moving fires no event). */
const CHECK_MS = 2000;

/** Reports the placement when it changes; answers a function that stops. */
export function watchPlacement(report: (placement: WindowPlacement) => Promise<unknown>): () => void {
  let last = '';
  let stopped = false;
  const check = (): void => {
    if (stopped) return;
    const placement = placementOf(window, Boolean(document.fullscreenElement));
    // Full screen is not what the next start should open in: the place before it counts.
    if (placement.fullscreen) return;
    const text = JSON.stringify(placement);
    if (text === last) return;
    last = text;
    report(placement).catch(() => stop());
  };
  const timer = setInterval(check, CHECK_MS);
  window.addEventListener('pagehide', check);
  function stop(): void {
    stopped = true;
    clearInterval(timer);
    window.removeEventListener('pagehide', check);
  }
  check();
  return stop;
}

/** The feature: only a page served over HTTP by the host reports its window. */
export function attachWindowPlacement(): Feature {
  let stop: (() => void) | null = null;
  return {
    started() {
      if (!isNative() || window.__ORVELI_HOST__?.events !== 'stream') return;
      stop = watchPlacement((placement) => invoke('shell_window_state', { ...placement }));
    },
    stop() {
      stop?.();
      stop = null;
    },
  };
}
