// Runs at document start in every page the start-up benchmark measures (the program's and the
// bare one alike). As soon as an editor is in the page it is focused and given one key
// ("insertText", what a typed character does); once the character is in, the next animation
// frame is the first editable frame. `window.__firstKey` resolves to that frame's time (epoch
// milliseconds) and the page's own timings, for the benchmark to read.
(() => {
  // The program's editor is the text control of its editor area, and before the page is built
  // the text control of its first frame, whose keys the first document takes; the bare page
  // has one text area.
  const editorOf = () => {
    const area = document.querySelector('.editor-host');
    return area ? area.querySelector('textarea') : document.querySelector('textarea');
  };
  const textOf = (editor) => editor.value;
  const KEY = 'q';
  let typedInto = null;
  // When the page reached each step, in milliseconds from its time origin.
  const steps = {};
  const step = (name) => (steps[name] ??= Math.round(performance.now()));
  document.addEventListener('DOMContentLoaded', () => step('domContentLoaded'));
  window.addEventListener('load', () => step('load'));
  const seen = () => {
    if (document.querySelector('script[src$="app.js"]')) step('parserAtAppScript');
    // The program's page is built when its editor area is in (its first frame comes before).
    if (document.querySelector('#app .editor-host') && steps.pageBuilt === undefined) {
      step('pageBuilt');
      setTimeout(() => step('taskAfterPageBuilt'));
      requestAnimationFrame(() => {
        step('frameAfterPageBuilt');
        for (const done of builtWaiters.splice(0)) done();
      });
    }
    if (editorOf()) step('editorInPage');
  };
  // Called when the program's page is built after its first frame took the key.
  const builtWaiters = [];
  new MutationObserver(seen).observe(document, { childList: true, subtree: true });
  let resolveMark;
  window.__firstKey = new Promise((resolve) => (resolveMark = resolve));

  function report() {
    const now = performance.timeOrigin + performance.now();
    const navigation = performance.getEntriesByType('navigation')[0];
    const resources = performance.getEntriesByType('resource').map((entry) => ({
      name: entry.name.replace(/^.*\//, ''),
      start: Math.round(entry.startTime),
      end: Math.round(entry.responseEnd),
    }));
    const figures = {
      mark: now,
      timeOrigin: performance.timeOrigin,
      sinceOrigin: Math.round(performance.now()),
      domContentLoaded: navigation ? Math.round(navigation.domContentLoadedEventEnd) : null,
      load: navigation ? Math.round(navigation.loadEventEnd) : null,
      resources,
      steps,
      marks: performance.getEntriesByType('mark').map((entry) => ({ name: entry.name, at: Math.round(entry.startTime) })),
    };
    // A key taken by the program's first frame: the figures also say when the page was built.
    const waiting = document.querySelector('.first-frame-text') && steps.frameAfterPageBuilt === undefined;
    if (!waiting) return resolveMark(figures);
    builtWaiters.push(() => resolveMark(figures));
    setTimeout(() => resolveMark(figures), 10000);
  }

  function attempt() {
    seen();
    if (typedInto) return;
    const editor = editorOf();
    if (!editor || !editor.isConnected) return;
    editor.focus();
    if (document.activeElement !== editor) return;
    const before = textOf(editor);
    document.execCommand('insertText', false, KEY);
    if (textOf(editor) === before) return;
    step('keyTaken');
    typedInto = editor;
    observer.disconnect();
    // The frame that shows the key; a key that did not stay (the editor replaced meanwhile)
    // is typed again.
    requestAnimationFrame(() => {
      if (typedInto.isConnected && textOf(typedInto).includes(KEY)) {
        report();
      } else {
        typedInto = null;
        observer.observe(document, { childList: true, subtree: true });
        attempt();
      }
    });
  }

  const observer = new MutationObserver(attempt);
  observer.observe(document, { childList: true, subtree: true });
})();
