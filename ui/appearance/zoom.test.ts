// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Each case loads the module afresh, as a page load would, after arranging the store.
async function loadZoom(stored?: unknown) {
  vi.resetModules();
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem('ambrette.zoom', JSON.stringify(stored));
  return import('./zoom');
}

const root = () => document.documentElement;

// The DOM implementation used here does not know the CSS zoom property and drops it, so
// the root's zoom is followed through the calls that set and remove it.
let cssZoom = '';
function trackCssZoom(): void {
  cssZoom = '';
  const style = root().style;
  const set = style.setProperty.bind(style);
  const remove = style.removeProperty.bind(style);
  vi.spyOn(style, 'setProperty').mockImplementation((name, value, priority) => {
    if (name === 'zoom') cssZoom = String(value);
    else set(name, value, priority);
  });
  vi.spyOn(style, 'removeProperty').mockImplementation((name) => {
    if (name === 'zoom') cssZoom = '';
    return remove(name);
  });
}

beforeEach(() => {
  vi.restoreAllMocks();
  root().removeAttribute('style');
  trackCssZoom();
  delete (window as { __ORVELI_HOST__?: unknown }).__ORVELI_HOST__;
});
afterEach(() => vi.unstubAllGlobals());

describe('zoom steps and labels', () => {
  it('has the fifteen steps', async () => {
    const { ZOOM_STEPS } = await loadZoom();
    expect(ZOOM_STEPS).toEqual([0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3]);
  });

  it.each([
    [1, 1, 1.1], [1, -1, 0.9], [3, 1, 3], [0.25, -1, 0.25], [1.2, 1, 1.25], [1.2, -1, 1.1], [0.33, 1, 0.5], [2.9, 1, 3], [0.3, -1, 0.25],
  ] as const)('steps from %f in direction %i to %f', async (from, direction, to) => {
    const { nextZoomStep } = await loadZoom();
    expect(nextZoomStep(from, direction)).toBe(to);
  });

  it.each([[0.33, '33%'], [0.67, '67%'], [1.25, '125%'], [1, '100%'], [0.25, '25%']])('labels %f as %s', async (factor, label) => {
    const { zoomLabel } = await loadZoom();
    expect(zoomLabel(factor)).toBe(label);
  });

  it.each([
    [5, 3], [-1, 1], ['big', 1], [0, 1], [1.2, 1.2], [0.1, 0.25], [undefined, 1],
  ])('loads a stored %s as %f', async (stored, factor) => {
    const { zoomFactor } = await loadZoom(stored);
    expect(zoomFactor()).toBe(factor);
  });

  it('normalises what setZoom is given', async () => {
    const { normalizeZoom } = await loadZoom();
    expect([NaN, Infinity, -2, 0, 7, 0.01, 1.5].map(normalizeZoom)).toEqual([1, 1, 1, 1, 3, 0.25, 1.5]);
  });
});

describe('applying the zoom', () => {
  it('without the host sets CSS zoom, stores, tells listeners and re-measures; reset removes the zoom', async () => {
    const zoom = await loadZoom();
    const seen: number[] = [];
    const resized = vi.fn();
    window.addEventListener('resize', resized);
    const stop = zoom.onZoomChange((f) => seen.push(f));
    await zoom.zoomIn();
    expect([zoom.zoomFactor(), zoom.zoomLabel(), cssZoom]).toEqual([1.1, '110%', '1.1']);
    expect(localStorage.getItem('ambrette.zoom')).toBe('1.1');
    await zoom.zoomReset();
    expect(cssZoom).toBe('');
    stop();
    await zoom.zoomOut();
    expect(seen).toEqual([1.1, 1]);
    expect(resized).toHaveBeenCalledTimes(3);
    window.removeEventListener('resize', resized);
  });

  it('with the host asks the shell to zoom and leaves no CSS zoom', async () => {
    const zoom = await loadZoom();
    (window as { __ORVELI_HOST__?: unknown }).__ORVELI_HOST__ = { base: '' };
    const fetchMock = vi.fn(async () => new Response('{}', { status: 200, headers: { 'content-type': 'application/json' } }));
    vi.stubGlobal('fetch', fetchMock);
    cssZoom = '2';
    await zoom.setZoom(1.5);
    expect(fetchMock).toHaveBeenCalledWith('/ipc/shell_set_zoom', expect.objectContaining({ body: JSON.stringify({ factor: 1.5 }) }));
    expect(cssZoom).toBe('');
  });

  it('falls back silently to CSS zoom when the shell refuses', async () => {
    const zoom = await loadZoom();
    (window as { __ORVELI_HOST__?: unknown }).__ORVELI_HOST__ = { base: '' };
    vi.stubGlobal('fetch', vi.fn(async () => new Response('Not supported', { status: 400 })));
    await zoom.setZoom(2);
    expect(cssZoom).toBe('2');
  });

  it('applies a stored factor at start and takes over Ctrl+wheel', async () => {
    const zoom = await loadZoom(1.2);
    await zoom.initZoom();
    expect(cssZoom).toBe('1.2');
    const wheel = (init: WheelEventInit) => {
      const event = new WheelEvent('wheel', { cancelable: true, ...init });
      window.dispatchEvent(event);
      return event;
    };
    const up = wheel({ ctrlKey: true, deltaY: -100 });
    await vi.waitFor(() => expect(zoom.zoomFactor()).toBe(1.25));
    expect(up.defaultPrevented).toBe(true);
    wheel({ ctrlKey: true, deltaX: 40 });
    await vi.waitFor(() => expect(zoom.zoomFactor()).toBe(1.1));
    const plain = wheel({ deltaY: -100 });
    expect(plain.defaultPrevented).toBe(false);
    expect(zoom.zoomFactor()).toBe(1.1);
    window.removeEventListener('wheel', zoom.handleZoomWheel, { capture: true });
  });
});
