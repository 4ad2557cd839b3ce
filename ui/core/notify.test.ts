// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NotificationLine } from './notify';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('notification line', () => {
  it('is a status element that shows nothing at first', () => {
    const line = new NotificationLine();
    expect(line.element.className).toBe('toast');
    expect(line.element.getAttribute('role')).toBe('status');
  });

  it.each([
    ['info', 3500],
    ['error', 7000],
    ['warning', 3500],
  ])('shows a %s notification for %d ms', (kind, ms) => {
    const line = new NotificationLine();
    line.show('Saved a.txt', kind);
    expect(line.element.textContent).toBe('Saved a.txt');
    expect(line.element.className).toBe(`toast show ${kind}`);
    vi.advanceTimersByTime(ms - 1);
    expect(line.element.classList.contains('show')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(line.element.classList.contains('show')).toBe(false);
  });

  it('replaces the message at once and gives the new one its full time', () => {
    const line = new NotificationLine();
    line.show('The disk is full', 'error');
    vi.advanceTimersByTime(6000);
    line.show('Saved a.txt');
    expect(line.element.textContent).toBe('Saved a.txt');
    expect(line.element.className).toBe('toast show info');
    vi.advanceTimersByTime(3499);
    expect(line.element.classList.contains('show')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(line.element.className).toBe('toast info');
  });
});
