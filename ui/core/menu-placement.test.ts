import { describe, expect, it } from 'vitest';
import { dropPlace, type ScreenBox } from './menu-placement';

const box = (left: number, width: number): ScreenBox => ({ left, width, right: left + width, top: 0, bottom: 30, height: 30 });

describe('dropPlace', () => {
  it.each([
    // name's left, drop width, overlay width, scale → left edge in CSS pixels
    ['under its name', box(100, 50), 340, 1280, 1, 100],
    ['moved left to end inside the window', box(1200, 50), 340, 1280, 1, 1280 - 8 - 340],
    ['kept off the left edge', box(2, 50), 340, 1280, 1, 8],
    ['at the margin without a name', null, 340, 1280, 1, 8],
    ['in CSS pixels of a zoomed page', box(300, 60), 340, 853, 1.5, 200],
    ['moved left on a zoomed page', box(600, 60), 340, 426, 1.5, 426 - 8 - 340],
  ])('places a drop-down %s', (_what, name, width, overlayWidth, scale, left) => {
    expect(dropPlace(name, 45, width, { width: overlayWidth, height: 600, scale }, 6, 8).left).toBeCloseTo(left, 5);
  });

  it('lets the drop-down reach down to the margin and no further, in CSS pixels', () => {
    expect(dropPlace(box(0, 10), 60, 340, { width: 800, height: 400, scale: 1.5 }, 6, 8)).toEqual({ left: 8, top: 46, maxHeight: 400 - 46 - 8 });
  });
});
