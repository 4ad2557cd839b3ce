// The web fonts' sheet (fonts.css: some 280 @font-face rules, one per face and script subset)
// joins the page right after its first frame. In the page's first style those rules cost
// Chromium about 30 ms, more than the rest of the sheet; the first frame could not show a web
// font anyway (a face is fetched when text first uses it and shows a fallback until then), and
// the editor measures its font again when a face has loaded (font-watch.ts).

import { runInNextTask } from '../core/next-task';

export const WEB_FONT_SHEET = 'fonts.css';

/** Adds the web fonts' sheet in the task after the next frame of `doc`'s window; once. */
export function addWebFontSheetAfterFrame(doc: Document = document): void {
  const view = doc.defaultView;
  if (!view || doc.querySelector(`link[href="${WEB_FONT_SHEET}"]`)) return;
  view.requestAnimationFrame(() =>
    runInNextTask(() => {
      if (doc.querySelector(`link[href="${WEB_FONT_SHEET}"]`)) return;
      const link = doc.createElement('link');
      link.rel = 'stylesheet';
      link.href = WEB_FONT_SHEET;
      doc.head.prepend(link);
    }, view),
  );
}
