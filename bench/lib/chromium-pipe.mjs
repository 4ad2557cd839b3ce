// Headless Chromium driven over its DevTools pipe with nothing but the Target, Runtime,
// Page and Input domains. Benchmarks that time the page's own network traffic use this
// instead of Playwright: Playwright turns on the Network domain for every page, and the
// browser then copies every request and answer body for the inspector, which made an 8 MiB
// upload about ten times slower than in a plain browser window.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM_BIN = process.env.CHROMIUM_BIN ?? '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--remote-debugging-pipe'];

const KEYS = {
  Enter: { code: 'Enter', keyCode: 13, text: '\r' },
  End: { code: 'End', keyCode: 35 },
  Escape: { code: 'Escape', keyCode: 27 },
};

/**
 * Starts Chromium on a fresh profile and opens one page at `url`. `replacements` maps file
 * names of the page ("app.js") to {type, body} served instead of the host's copies.
 */
export async function launchPage(url, { width = 1280, height = 760, replacements = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'orveli-bench-profile-'));
  const child = spawn(CHROMIUM_BIN, [...FLAGS, `--user-data-dir=${profile}`, `--window-size=${width},${height}`, 'about:blank'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
  });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];
  const waiting = new Map();
  const listeners = new Map();
  let nextId = 0;
  let pending = [];
  fromBrowser.on('data', (data) => {
    // Messages end with a NUL byte; a long one arrives in many pieces.
    let start = 0;
    for (let at = data.indexOf(0); at >= 0; at = data.indexOf(0, start)) {
      pending.push(data.subarray(start, at));
      const message = JSON.parse(Buffer.concat(pending).toString('utf8'));
      pending = [];
      start = at + 1;
      if (message.method) listeners.get(message.method)?.(message.params);
      const call = waiting.get(message.id);
      if (!call) continue;
      waiting.delete(message.id);
      if (message.error) call.fail(new Error(`${call.method}: ${message.error.message}`));
      else call.done(message.result);
    }
    if (start < data.length) pending.push(data.subarray(start));
  });
  const send = (method, params = {}, sessionId = undefined) =>
    new Promise((done, fail) => {
      const id = ++nextId;
      waiting.set(id, { done, fail, method });
      toBrowser.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    });

  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const session = (method, params) => send(method, params, sessionId);

  /** Evaluates an expression (a promise is awaited) and answers its value. */
  async function evaluate(expression) {
    const answer = await session('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.exception?.description ?? answer.exceptionDetails.text);
    return answer.result.value;
  }
  /** Calls `fn` in the page with `arg` (JSON) and answers its value. */
  const call = (fn, arg = null) => evaluate(`(${fn.toString()})(${JSON.stringify(arg)})`);

  /** Waits until `fn(arg)` is true in the page, asking every 50 ms. */
  async function waitFor(fn, arg = null) {
    while (!(await call(fn, arg).catch(() => false))) await new Promise((done) => setTimeout(done, 50));
  }

  /** A real key press with modifiers ('Control', 'Shift'), as the keyboard gives it. */
  async function press(key, modifiers = []) {
    const bits = (modifiers.includes('Alt') ? 1 : 0) | (modifiers.includes('Control') ? 2 : 0) | (modifiers.includes('Shift') ? 8 : 0);
    const known = KEYS[key] ?? { code: `Key${key.toUpperCase()}`, keyCode: key.toUpperCase().charCodeAt(0), text: key };
    const text = bits & 2 ? undefined : known.text;
    const base = { key, code: known.code, windowsVirtualKeyCode: known.keyCode, modifiers: bits };
    await session('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...base, text });
    await session('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  /** Types text into the focused element as one input. */
  const type = (text) => session('Input.insertText', { text });

  // Files served in place of the host's own while the page loads (a local build of the
  // interface); the interception ends with the load, so it never sees a command.
  if (replacements) {
    const patterns = Object.keys(replacements).map((name) => ({ urlPattern: `*/${name}`, requestStage: 'Request' }));
    listeners.set('Fetch.requestPaused', ({ requestId, request }) => {
      const name = new URL(request.url).pathname.slice(1);
      const { type: contentType, body } = replacements[name];
      session('Fetch.fulfillRequest', {
        requestId,
        responseCode: 200,
        responseHeaders: [{ name: 'Content-Type', value: contentType }, { name: 'Cache-Control', value: 'no-store' }],
        body: Buffer.from(body).toString('base64'),
      });
    });
    await session('Fetch.enable', { patterns });
  }
  await session('Page.enable');
  await session('Page.navigate', { url });
  await waitFor(() => document.readyState === 'complete');
  if (replacements) await session('Fetch.disable');
  return {
    evaluate,
    call,
    waitFor,
    press,
    type,
    async close() {
      const ended = new Promise((done) => child.once('exit', done));
      await send('Browser.close').catch(() => child.kill());
      await ended;
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}
