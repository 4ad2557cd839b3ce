// The notification line: one transient message at the bottom left of the window. A new
// message replaces the one on screen at once and restarts its time; there is no queue.

import './dialogs.css';
import { makeElement } from './dom';

/** Kinds of notification in use; any other kind is shown like `info`. */
export type NotificationKind = 'info' | 'error' | (string & {});

/** How long a notification stays, in milliseconds: errors longer, since they need reading. */
export const NOTIFICATION_MS = { error: 7000, other: 3500 } as const;

/** The milliseconds a notification of `kind` stays on screen. */
export function notificationTime(kind: NotificationKind): number {
  return kind === 'error' ? NOTIFICATION_MS.error : NOTIFICATION_MS.other;
}

/** One notification element with its hide timer; the controller hosts one for its `toast`. */
export class NotificationLine {
  /** The `.toast` element, to be placed as the last child of the application root. */
  readonly element: HTMLDivElement = makeElement('div', { cls: 'toast', attrs: { role: 'status' } });
  private hideTimer: ReturnType<typeof setTimeout> | null = null;

  /** Shows `message` as a notification of `kind`, replacing any shown now. */
  show(message: string, kind: NotificationKind = 'info'): void {
    this.element.textContent = message;
    this.element.className = `toast show ${kind}`;
    this.cancelTimer();
    this.hideTimer = setTimeout(() => {
      this.hideTimer = null;
      this.element.classList.remove('show');
    }, notificationTime(kind));
  }

  /** Stops the pending hide, for example when the page is torn down. */
  dispose(): void {
    this.cancelTimer();
  }

  private cancelTimer(): void {
    if (this.hideTimer !== null) clearTimeout(this.hideTimer);
    this.hideTimer = null;
  }
}
