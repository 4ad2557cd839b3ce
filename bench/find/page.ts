// The benchmark page: one editor holding a long document and the real search session, driven by
// run.mjs through window.findBench.
import '../../ui/appearance/base.css';
import { Editor } from '../../ui/editor/editor';
import { SearchRunner } from '../../ui/editor/find-runner';
import { SearchSession } from '../../ui/editor/find-session';

interface TypingFigures {
  samples: number[];
  reference: number[];
  counts: string[];
  /** The longest main-thread task while typing (the page is frozen for that long). */
  longestTask: number;
  /** Milliseconds from the last keystroke until the counter is final (a long text is counted after the match shows). */
  settled: number;
}

// The page's long tasks; those inside a keystroke or the counting after the last one are the
// freezes the search causes (the reference scan's own task is left out).
const longTasks: { start: number; duration: number }[] = [];
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) longTasks.push({ start: entry.startTime, duration: entry.duration });
}).observe({ type: 'longtask' });

const area = document.getElementById('area')!;
const editor = new Editor(area, {});
area.append(editor.el);
const session = new SearchSession({ activeEditor: () => editor, toast: () => {} }, new SearchRunner());
document.body.append(session.searchBar.el);

// Resolves at the next refresh of the counter and marks.
let refreshed: (() => void) | null = null;
const refresh = session.refreshSearch.bind(session);
session.refreshSearch = () => {
  refresh();
  // Reading a box forces the style and layout of the new marks and counter.
  void session.searchBar.count.getBoundingClientRect();
  void editor.overlays.getBoundingClientRect();
  refreshed?.();
};

const frame = (): Promise<void> => new Promise((r) => requestAnimationFrame(() => r()));

(window as unknown as { findBench: unknown }).findBench = {
  setText(text: string): number {
    editor.setValue(text);
    session.clearSearch();
    session.searchBar.open('');
    return editor.getValue().length;
  },
  /** Types `query` one character at a time; the time from each input event to the shown result. */
  async type(query: string, regex: boolean, reference = true): Promise<TypingFigures> {
    const bar = session.searchBar;
    if ((bar.regexBtn.dataset.on === '1') !== regex) bar.regexBtn.click();
    const out: TypingFigures = { samples: [], reference: [], counts: [], longestTask: 0, settled: 0 };
    let lastKey = 0;
    const windows: [number, number][] = [];
    for (let i = 1; i <= query.length; i++) {
      await frame();
      const prefix = query.slice(0, i);
      const done = new Promise<void>((r) => (refreshed = r));
      const t0 = performance.now();
      lastKey = t0;
      bar.findInput.value = prefix;
      bar.findInput.dispatchEvent(new Event('input'));
      await done;
      out.samples.push(performance.now() - t0);
      windows.push([t0, performance.now()]);
      out.counts.push(bar.count.textContent ?? '');
      // Reference: the cheapest whole-text scan for the same prefix, with no marks at all.
      if (!reference) continue;
      const r0 = performance.now();
      void editor.getValue().split(prefix).length;
      out.reference.push(performance.now() - r0);
    }
    refreshed = null;
    const counting = performance.now();
    while (bar.count.textContent?.includes('…')) await frame();
    out.settled = performance.now() - lastKey;
    windows.push([counting, performance.now()]);
    out.counts[out.counts.length - 1] = bar.count.textContent ?? '';
    // Long tasks are reported after they end.
    await frame();
    await frame();
    const inside = longTasks.splice(0).filter((task) => windows.some(([from, to]) => task.start >= from - 1 && task.start <= to));
    out.longestTask = Math.max(0, ...inside.map((task) => task.duration));
    return out;
  },
};

