// Page script of the desktop window's open benchmark (run by window.mjs through
// ORVELI_PAGE_SCRIPT). For each round it opens big<N>.js of drive D through Ctrl+O and the
// file browser, timing from the click on Open to the first frame painted after the new tab
// appears, then fetches the same file's bytes as the open asks for them (fs_stat and fs_read at
// once) through the page's road for them: the bulk road when the window has it, else the
// scheme. Round 0 warms up and is left out. Answers {rounds: [{open, fetch}], road}.
const ROUNDS = Number('__ROUNDS__');
const until = async (test, what) => {
  for (const end = Date.now() + 60000; !test(); await new Promise((done) => setTimeout(done, 20)))
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
};
const press = (target, key, init = {}) => target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const bulk = window.__orveliBulk;

async function fetchBytes(name) {
  const args = (more = {}) => JSON.stringify({ drive: 'D', path: [name], ...more });
  const started = performance.now();
  if (typeof bulk === 'function') {
    const [, bytes] = await Promise.all([
      fetch('/ipc/fs_stat', { method: 'POST', headers: { 'content-type': 'application/json' }, body: args() }).then((r) => r.json()),
      bulk('fs_read', args({ limit: null }), ''),
    ]);
    if (bytes.length === 0) throw new Error('empty read');
  } else {
    const call = (command, body) => fetch(`/ipc/${command}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body });
    const [stat, read] = await Promise.all([call('fs_stat', args()), call('fs_read', args({ limit: null }))]);
    await stat.json();
    if ((await read.arrayBuffer()).byteLength === 0) throw new Error('empty read');
  }
  return performance.now() - started;
}

async function measureOpen(name) {
  press(document.activeElement ?? document.body, 'o', { ctrlKey: true });
  await until(() => document.querySelector('.fb-dlg .fb-list'), 'the file browser');
  const pathBar = document.querySelector('.fb-path');
  pathBar.focus();
  pathBar.value = `D:\\${name}`;
  press(pathBar, 'Enter');
  const row = () => [...document.querySelectorAll('.fb-row')].find((entry) => entry.querySelector('.fb-nm')?.textContent === name);
  await until(row, 'the listing');
  row().click();
  await nextFrame();
  const result = new Promise((resolve) => {
    let startedAt = 0;
    const done = () => document.querySelector('.tabs .tab.on .tab-name')?.textContent === name;
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      // A rAF callback runs before the frame is painted; the task it queues runs after.
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - startedAt), 0));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    startedAt = performance.now();
    document.querySelector('.fb-dlg .btn.primary').click();
  });
  return result;
}

await until(() => document.body.dataset.ready === 'true', 'the page');
const rounds = [];
for (let i = 0; i <= ROUNDS; i++) {
  const open = await measureOpen(`big${i}.js`);
  await nextFrame();
  const fetched = await fetchBytes(`big${i}.js`);
  if (i > 0) rounds.push({ open: Math.round(open), fetch: Math.round(fetched) });
}
return { road: typeof bulk === 'function' ? 'bulk' : 'scheme', rounds };
