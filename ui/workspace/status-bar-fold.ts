// Folding the status bar to the window. Its texts change with the language, the document and
// every caret move, so the bar is measured rather than given fixed widths: the lesser fields
// fold away whole, by priority, until the rest fits; no field is ever cut inside its text. The
// caret position and the large-file mark always stay; in a window too narrow even for them,
// the bar takes a second row.

import { foldLevel } from '../appearance/top-bar-fold';

/**
 * The fold steps, mildest first; the classes add up. The spacing goes first, then the length,
 * the line ending, the indentation unit, the encoding and the document language, and last the
 * bar wraps.
 */
export const STATUS_FOLD_STEPS: readonly string[] = ['fold-tight', 'fold-len', 'fold-eol', 'fold-indent', 'fold-enc', 'fold-lang', 'fold-wrap'];

/** Whether every field of `bar` lies whole inside it (a sub-pixel remainder of a zoomed layout is no overflow). */
export function statusFits(bar: HTMLElement): boolean {
  return bar.scrollWidth <= bar.clientWidth + 0.5 && bar.scrollHeight <= bar.clientHeight + 0.5;
}

/**
 * Makes `bar` fold to its width from now on. Returns `refitSoon`, which folds it again before
 * the next frame (call it after the fields' texts change; several calls make one fold).
 */
export function installStatusBarFold(bar: HTMLElement): { refit: () => void; refitSoon: () => void } {
  const apply = (level: number): void => {
    STATUS_FOLD_STEPS.forEach((cls, i) => bar.classList.toggle(cls, i < level));
  };
  const refit = (): void => {
    if (!bar.isConnected) return;
    bar.dataset.fold = String(foldLevel(apply, () => statusFits(bar), STATUS_FOLD_STEPS.length));
  };
  let pending = false;
  const win = bar.ownerDocument.defaultView;
  const refitSoon = (): void => {
    if (pending || !win) return;
    pending = true;
    // Measured once per frame, not on every key: the caret moves far more often than frames come.
    win.requestAnimationFrame(() => {
      pending = false;
      refit();
    });
  };
  if (win && 'ResizeObserver' in win) new win.ResizeObserver(() => refit()).observe(bar);
  if (win && 'MutationObserver' in win) {
    // A skin's fonts and the zoom change the texts' widths without changing the bar's.
    new win.MutationObserver(() => refitSoon()).observe(bar.ownerDocument.documentElement, { attributes: true, attributeFilter: ['style', 'class'] });
  }
  bar.ownerDocument.fonts?.addEventListener?.('loadingdone', refitSoon);
  return { refit, refitSoon };
}
