import { describe, expect, it } from 'vitest';
import { neighbourId, RecentTabs } from './tab-switcher';

describe('neighbourId', () => {
  it.each([
    { ids: [1, 2, 3], current: 1, step: 1, want: 2 },
    { ids: [1, 2, 3], current: 3, step: 1, want: 1 },
    { ids: [1, 2, 3], current: 1, step: -1, want: 3 },
    { ids: [7], current: 7, step: 1, want: 7 },
    { ids: [1, 2], current: null, step: 1, want: 1 },
    { ids: [1, 2], current: 9, step: -1, want: 2 },
    { ids: [], current: null, step: 1, want: null },
  ])('in $ids from $current by $step gives $want', ({ ids, current, step, want }) => {
    expect(neighbourId(ids, current, step)).toBe(want);
  });
});

/** Tabs 1..4 shown in that order: 4 is the most recent. */
function shownInOrder(): RecentTabs {
  const recent = new RecentTabs();
  for (const id of [1, 2, 3, 4]) recent.shown(id);
  return recent;
}

describe('the recent-tab walk', () => {
  it('swaps the two latest tabs with one press and release, and back with the next', () => {
    const recent = shownInOrder();
    expect(recent.step(1)).toBe(3);
    recent.finish(3);
    expect(recent.ids).toEqual([3, 4, 2, 1]);
    expect(recent.step(1)).toBe(4);
    recent.finish(4);
    expect(recent.ids).toEqual([4, 3, 2, 1]);
  });

  it('walks further back while held, leaves the order alone until the run ends, and wraps around', () => {
    const recent = shownInOrder();
    const walked = [recent.step(1), recent.step(1)];
    // Showing the tabs during the run does not reorder.
    recent.shown(2);
    expect(recent.ids).toEqual([4, 3, 2, 1]);
    walked.push(recent.step(1), recent.step(1), recent.step(-1));
    expect(walked).toEqual([3, 2, 1, 4, 1]);
    recent.finish(1);
    expect(recent.ids).toEqual([1, 4, 3, 2]);
    expect(recent.walking).toBe(false);
  });

  it('forgets closed tabs, puts unseen ones last, and has nowhere to go with one tab', () => {
    const recent = shownInOrder();
    recent.keepOnly([2, 4, 5]);
    expect(recent.ids).toEqual([4, 2, 5]);
    recent.step(1);
    recent.keepOnly([4]);
    expect(recent.step(1)).toBeNull();
  });
});
