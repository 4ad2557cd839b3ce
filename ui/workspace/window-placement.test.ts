// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { placementOf, watchPlacement, type WindowPlacement } from './window-placement';

const screen = { availWidth: 1920, availHeight: 1040 } as Screen;

describe('placementOf', () => {
  it.each([
    [{ screenX: 100, screenY: 50, outerWidth: 1280, outerHeight: 840 }, false],
    [{ screenX: 0, screenY: 0, outerWidth: 1920, outerHeight: 1040 }, true],
    [{ screenX: -8, screenY: -8, outerWidth: 1936, outerHeight: 1056 }, true], // the frame beyond the screen's edge
    [{ screenX: 0, screenY: 0, outerWidth: 1920, outerHeight: 900 }, false],
  ])('takes %o as maximised: %s', (view, maximized) => {
    expect(placementOf({ ...view, screen }, false)).toEqual({ x: view.screenX, y: view.screenY, width: view.outerWidth, height: view.outerHeight, maximized, fullscreen: false });
  });
});

describe('watchPlacement', () => {
  afterEach(() => vi.useRealTimers());

  it('reports at once and on change, and stops for good when the host refuses', async () => {
    vi.useFakeTimers();
    const report = vi.fn(async (_placement: WindowPlacement) => undefined);
    const stop = watchPlacement(report);
    expect(report).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(report).toHaveBeenCalledTimes(1); // nothing moved
    Object.defineProperty(window, 'screenX', { value: 300, configurable: true });
    await vi.advanceTimersByTimeAsync(2000);
    expect(report).toHaveBeenCalledTimes(2);
    expect(report.mock.calls[1]![0]).toMatchObject({ x: 300 });
    stop();

    const refused = vi.fn(async (_placement: WindowPlacement) => {
      throw new Error('Unknown command: shell_window_state');
    });
    watchPlacement(refused);
    await vi.advanceTimersByTimeAsync(0);
    Object.defineProperty(window, 'screenX', { value: 500, configurable: true });
    await vi.advanceTimersByTimeAsync(10_000);
    window.dispatchEvent(new Event('pagehide'));
    expect(refused).toHaveBeenCalledTimes(1);
  });
});
