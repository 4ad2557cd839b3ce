// The line that shows a long file read under way, with its share done and a Cancel button.
// It shows only once a read has taken a moment, so quick opens never flash it; Cancel makes
// the reader stop (the host then stops reading) and the open ends without a word.

import { makeElement, setText } from '../core/dom';
import { translate } from '../core/i18n';
import { visibleName } from '../core/visible-name';

/** How long a read runs before its line shows, in milliseconds. */
export const READ_PROGRESS_DELAY_MS = 400;

/** One read's progress line; `finish` removes it whatever happened. */
export class ReadProgress {
  private readonly share: HTMLSpanElement = makeElement('span', { cls: 'rp-share' });
  private readonly element: HTMLDivElement;
  private readonly timer: ReturnType<typeof setTimeout>;
  private done = 0;
  private stopped = false;

  /** Starts the wait for a read of `name`, `total` bytes long (0 when not known). */
  constructor(
    name: string,
    private readonly total: number,
  ) {
    this.element = makeElement(
      'div',
      { cls: 'read-progress', attrs: { role: 'status' } },
      makeElement('span', { cls: 'rp-name', text: visibleName(name) }),
      makeElement('span', { text: translate('Loading...') }),
      this.share,
      makeElement('button', { cls: 'btn', text: translate('Cancel'), attrs: { type: 'button' }, on: { click: () => this.cancel() } }),
    );
    this.timer = setTimeout(() => {
      this.render();
      document.body.append(this.element);
    }, READ_PROGRESS_DELAY_MS);
  }

  /** True once the user chose Cancel; the reader asks this between pieces. */
  readonly cancelled = (): boolean => this.stopped;

  /** Counts `bytes` more read. */
  advance(bytes: number): void {
    this.done += bytes;
    if (this.element.isConnected) this.render();
  }

  /** Stops the read from this line's button. */
  cancel(): void {
    this.stopped = true;
    this.finish();
  }

  /** Takes the line away (or keeps it from showing). */
  finish(): void {
    clearTimeout(this.timer);
    this.element.remove();
  }

  private render(): void {
    const percent = this.total > 0 ? Math.min(100, Math.floor((this.done / this.total) * 100)) : null;
    setText(this.share, percent === null ? '' : `${percent}%`);
  }
}
