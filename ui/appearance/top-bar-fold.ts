// Folding the top bar to the window. The bar's texts change with the interface language, the
// skin's font and the zoom, so no fixed window width can say what fits: the bar is measured
// instead. Whenever its size or content changes, the fold steps below are tried in order until
// nothing spills over the bar's end; the commands of the buttons folded away stay one click
// away in the "More" button's list. When even that is not enough, the menu names fold away
// from the last one: the menu bar's fold mark ("»") stands in for them and opens the first.

import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';

/** One step of folding: the class it sets on the bar, and whether it takes commands away. */
export interface FoldStep {
  cls: string;
  hidesCommands: boolean;
}

/**
 * The fold steps, mildest first. The style sheet gives each class its effect; the classes add
 * up, so step n keeps the effects of the steps before it.
 */
export const FOLD_STEPS: readonly FoldStep[] = [
  { cls: 'fold-label', hidesCommands: false },
  { cls: 'fold-font', hidesCommands: true },
  { cls: 'fold-undo', hidesCommands: true },
  { cls: 'fold-format', hidesCommands: true },
  { cls: 'fold-texts', hidesCommands: false },
  { cls: 'fold-zoom', hidesCommands: true },
  { cls: 'fold-brand', hidesCommands: false },
  { cls: 'fold-tight', hidesCommands: false },
  { cls: 'fold-icons', hidesCommands: true },
];

// The menu names that always stay: the first one, beside the fold mark.
const NAMES_KEPT = 1;

/**
 * The fewest steps after which `fits` holds; all of them when nothing is enough. `apply(n)`
 * puts the bar into the state of the first n steps before each `fits` is asked.
 */
export function foldLevel(apply: (level: number) => void, fits: () => boolean, steps = FOLD_STEPS.length): number {
  for (let level = 0; level < steps; level++) {
    apply(level);
    if (fits()) return level;
  }
  apply(steps);
  return steps;
}

/** A command of the bar that a fold step can hide, shown in the "More" list while hidden. */
export interface FoldableCommand {
  /** The element that hides (a button, or the zoom group). */
  el: HTMLElement;
  /** Its title in the list, translated. */
  title: string;
  /** The chord shown beside the title, or "". */
  chord: string;
  /** The command to run. */
  command: string;
}

/** What the bar's folding needs from the page. */
export interface TopBarFoldOptions {
  /** The commands that may fold away, in bar order. */
  commands: () => readonly FoldableCommand[];
  /** Runs a command by id. */
  run: (command: string) => void;
  /** Lets the user choose one of `items` (a picker); resolves with the chosen command or null. */
  choose: (title: string, items: readonly { label: string; hint: string; value: string }[]) => Promise<string | null>;
}

// Whether an element takes no room now (hidden by a fold step or on its own).
const hidden = (el: HTMLElement): boolean => el.getClientRects().length === 0;

// The skin label may end in an ellipsis, but no shorter than this (CSS pixels).
const LABEL_LEAST = 90;

/**
 * Whether the bar's content fits its width. The skin label may shrink and end in an
 * ellipsis; cut shorter than a few words it says nothing, so then it folds first.
 */
export function barFits(bar: HTMLElement): boolean {
  const label = bar.querySelector<HTMLElement>('.skin-label');
  const labelCut = label !== null && !hidden(label) && label.clientWidth + 0.5 < Math.min(label.scrollWidth, LABEL_LEAST);
  if (labelCut) return false;
  // A sub-pixel remainder of a zoomed layout is no overflow.
  if (bar.scrollWidth > bar.clientWidth + 0.5) return false;
  const end = bar.getBoundingClientRect().right;
  return [...bar.children].every((child) => child instanceof HTMLElement && (hidden(child) || child.getBoundingClientRect().right <= end + 0.5));
}

/**
 * Makes `bar` fold to its width from now on and adds the "More" button at its end. Returns
 * `refit`, which folds the bar again at once (also run on every change of its size, of its
 * content, and when fonts finish loading).
 */
export function installTopBarFold(bar: HTMLElement, options: TopBarFoldOptions): { more: HTMLButtonElement; refit: () => void } {
  const moreTitle = translate('More');
  const more = makeElement('button', {
    cls: 'tb-btn icon tb-more',
    text: '\u22EF',
    attrs: { type: 'button', tabindex: -1, title: moreTitle, 'aria-label': moreTitle, 'aria-haspopup': 'dialog' },
    on: {
      mousedown: (event) => event.preventDefault(),
      click: () => void openMore(),
    },
  });
  bar.append(more);

  let level = -1;
  // Past the class steps, each further level folds one more menu name, from the last.
  const apply = (next: number): void => {
    FOLD_STEPS.forEach((step, i) => bar.classList.toggle(step.cls, i < next));
    const folded = FOLD_STEPS.slice(0, next).some((step) => step.hidesCommands);
    more.hidden = !folded;
    const names = [...bar.querySelectorAll<HTMLElement>('.topmenu .mb')];
    const namesFolded = Math.max(0, next - FOLD_STEPS.length);
    names.forEach((name, i) => (name.hidden = i >= names.length - namesFolded));
    const mark = bar.querySelector<HTMLElement>('.topmenu .mb-fold');
    if (mark) mark.hidden = namesFolded === 0;
  };
  let fitting = false;
  const refit = (): void => {
    if (fitting || !bar.isConnected) return;
    fitting = true;
    try {
      const names = bar.querySelectorAll('.topmenu .mb').length;
      level = foldLevel(apply, () => barFits(bar), FOLD_STEPS.length + Math.max(0, names - NAMES_KEPT));
      bar.dataset.fold = String(level);
    } finally {
      fitting = false;
    }
  };

  async function openMore(): Promise<void> {
    const items = options
      .commands()
      .filter((entry) => hidden(entry.el))
      .map((entry) => ({ label: entry.title, hint: entry.chord, value: entry.command }));
    if (items.length === 0) return;
    const chosen = await options.choose(moreTitle, items);
    if (chosen !== null) options.run(chosen);
  }

  const doc = bar.ownerDocument;
  const win = doc.defaultView;
  // The page root follows the window and the zoom.
  if (win && 'ResizeObserver' in win) new win.ResizeObserver(() => refit()).observe(doc.documentElement);
  if (win && 'MutationObserver' in win) {
    // Texts that change in place (the font size, the skin's name, a relabelled button), and
    // the root's style and classes (a skin's fonts, the zoom).
    const observer = new win.MutationObserver(() => refit());
    observer.observe(bar, { childList: true, characterData: true, subtree: true });
    observer.observe(doc.documentElement, { attributes: true, attributeFilter: ['style', 'class'] });
  }
  win?.addEventListener('resize', refit);
  doc.fonts?.addEventListener?.('loadingdone', refit);
  refit();
  return { more, refit };
}
