// The interface zoom: fixed steps, the stored factor, and applying it as the desktop web
// view's own zoom or, where that is not possible, as CSS zoom of the page root.

import { invoke, isNative } from '../core/bridge';
import { readSetting, writeSetting } from '../core/settings';

/** The zoom factors the step commands move between, ascending. */
export const ZOOM_STEPS: readonly number[] = [0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
const MIN_ZOOM = 0.25;
const MAX_ZOOM = 3;

/** `value` as a usable factor: not a finite number above 0 gives 1; others are clamped into 0.25..3. */
export function normalizeZoom(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) return 1;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, value));
}

/** The next step above (`direction` 1) or below (-1) `factor`; a factor between steps goes to the nearest one. */
export function nextZoomStep(factor: number, direction: 1 | -1): number {
  if (direction > 0) return ZOOM_STEPS.find((step) => step > factor + 0.001) ?? MAX_ZOOM;
  return [...ZOOM_STEPS].reverse().find((step) => step < factor - 0.001) ?? MIN_ZOOM;
}

let factor = normalizeZoom(readSetting('zoom'));
const listeners = new Set<(factor: number) => void>();

/** The current factor (1 = 100%). */
export function zoomFactor(): number {
  return factor;
}

/** The factor as a whole percentage: 0.33 gives "33%", 1.25 gives "125%". */
export function zoomLabel(value = factor): string {
  return `${Math.round(value * 100)}%`;
}

/** Adds a routine called with the new factor after every change; returns its remover. */
export function onZoomChange(listener: (factor: number) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// The desktop shell scales the whole web view; elsewhere the page scales its own root.
async function applyZoom(value: number): Promise<void> {
  const root = document.documentElement;
  if (isNative()) {
    try {
      await invoke('shell_set_zoom', { factor: value });
      root.style.removeProperty('zoom');
      return;
    } catch {
      // The shell cannot zoom: the CSS fallback below does the job silently.
    }
  }
  if (value === 1) root.style.removeProperty('zoom');
  else root.style.setProperty('zoom', String(value));
}

/** Makes `value` (normalised) the factor, stores and applies it, tells the listeners and re-measures. */
export async function setZoom(value: number): Promise<void> {
  factor = normalizeZoom(value);
  writeSetting('zoom', factor);
  await applyZoom(factor);
  for (const listener of [...listeners]) listener(factor);
  window.dispatchEvent(new Event('resize'));
}

/** One step up. */
export function zoomIn(): Promise<void> {
  return setZoom(nextZoomStep(factor, 1));
}

/** One step down. */
export function zoomOut(): Promise<void> {
  return setZoom(nextZoomStep(factor, -1));
}

/** Back to 100%. */
export function zoomReset(): Promise<void> {
  return setZoom(1);
}

/** Ctrl+wheel: upward zooms in one step, any other movement zooms out; the page does not scroll. */
export function handleZoomWheel(event: WheelEvent): void {
  if (!event.ctrlKey) return;
  event.preventDefault();
  void (event.deltaY < 0 ? zoomIn() : zoomOut());
}

let wheelInstalled = false;

/**
 * Start-up step, after the skin is applied: re-reads the stored factor, applies it when it is
 * not 1 and installs the Ctrl+wheel handler (once).
 */
export async function initZoom(): Promise<void> {
  factor = normalizeZoom(readSetting('zoom'));
  if (!wheelInstalled) {
    // Not passive: the handler must be able to stop the browser's own zoom and scroll.
    window.addEventListener('wheel', handleZoomWheel, { passive: false, capture: true });
    wheelInstalled = true;
  }
  if (factor !== 1) await applyZoom(factor);
}
