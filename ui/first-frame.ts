// Script written into the page's head at build time (scripts/build-ui.mjs): before the
// interface's script has arrived, the page's first frame takes the places and colours the last
// start recorded (see workspace/first-frame-record.ts); without a record the style sheet's
// defaults stand.
import { FIRST_FRAME_KEY, FIRST_FRAME_STYLE_ID, firstFrameRules, parseFirstFrame } from './workspace/first-frame-record';

try {
  const record = parseFirstFrame(globalThis.localStorage?.getItem(FIRST_FRAME_KEY) ?? null);
  if (record) {
    const style = document.createElement('style');
    style.id = FIRST_FRAME_STYLE_ID;
    document.head.append(style);
    // Rules made empty and filled one value at a time, so that no value can end a rule early.
    const sheet = style.sheet;
    if (sheet) {
      for (const [selector, properties] of firstFrameRules(record)) {
        const rule = sheet.cssRules[sheet.insertRule(`${selector} {}`, sheet.cssRules.length)] as CSSStyleRule;
        for (const [name, value] of properties) rule.style.setProperty(name, value);
      }
    }
  }
} catch {
  // Storage refused: the defaults stand.
}

// Text typed into the first frame is unsaved work before the page is built. A close request of
// the desktop window then waits for the page, which asks about it (App.start); the browser
// asks before such a tab goes.
const typed = () => (document.querySelector<HTMLTextAreaElement>('.first-frame-text')?.value ?? '') !== '';
document.addEventListener(
  'input',
  () => {
    window.__orveliCloseRequest ??= () => {
      window.__orveliCloseWaiting = true;
    };
  },
  { once: true },
);
addEventListener('beforeunload', (event) => {
  if (typed()) event.preventDefault();
});
