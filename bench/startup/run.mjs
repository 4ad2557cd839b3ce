// Start-up to the first editable frame: the program against a bare web-view page with a text
// area, in the desktop window and in browser mode, in pairs taken alternately (see README.md).
// Run under an X server: bench/startup/run.sh [--bin build/orveli] [--pairs 8] [--mode both]
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { freePort, hostBinary, option, ROOT } from '../lib/host.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const PAIRS = Number(option('--pairs', 8));
const MODE = option('--mode', 'both');
const BROWSER_PROFILE = option('--browser-profile', 'kept');
const FIRST_KEY = join(HERE, 'first-key.js');
const RESULT = join(HERE, 'result.js');
const BARE_PAGE = join(HERE, 'bare-page.html');
const WAIT_MS = 60_000;

const work = mkdtempSync(join(tmpdir(), 'orveli-bench-startup-'));
process.once('exit', () => rmSync(work, { recursive: true, force: true }));

// The two reference programs, built for this run.
function buildReferences() {
  const out = join(ROOT, 'build', 'bench-startup');
  mkdirSync(out, { recursive: true });
  const flags = (pkg) => execFileSync('pkg-config', ['--cflags', '--libs', pkg], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-o', join(out, 'bare-window'), join(HERE, 'bare-window.c'), ...flags('webkit2gtk-4.1')]);
  execFileSync('cc', ['-O2', '-o', join(out, 'bare-serve'), join(HERE, 'bare-serve.c')]);
  return { window: join(out, 'bare-window'), serve: join(out, 'bare-serve') };
}

const now = () => performance.timeOrigin + performance.now();

// Scratch user folders per program, kept across its runs: every run after the first is a
// start as a user has it every day (settings and web data already there).
function profile(name) {
  const home = join(work, name);
  mkdirSync(home, { recursive: true });
  return {
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
  };
}

function firstLine(child) {
  return new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error('no answer in time')), WAIT_MS);
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`ended with ${code} before answering`)));
    createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      done(line.trim());
    });
  });
}

const ended = (child) => (child.exitCode !== null ? Promise.resolve() : new Promise((done) => child.once('exit', done)));

// One start in the desktop window: from spawning the process to the first editable frame.
async function windowRun(command, args, env) {
  const started = now();
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'] });
  const figures = JSON.parse(await firstLine(child));
  await ended(child);
  return { ms: figures.mark - started, originAfterSpawn: figures.timeOrigin - started, ...figures };
}

// One start in browser mode: from spawning the server to the first editable frame of a new
// browser page (the browser already runs, as a user's does). `side` keeps the side's browser
// context and port across its runs (`--browser-profile kept`, the default: the program's
// shell keeps its port between runs so that the browser's storage, which holds the settings,
// survives), or has neither (`fresh`: every run is a first start in a new profile).
async function browserRun(browser, side, command, args, env) {
  const kept = BROWSER_PROFILE === 'kept';
  if (!kept || !side.context) {
    side.context = await browser.newContext({ viewport: { width: 1280, height: 760 } });
    await side.context.addInitScript({ path: FIRST_KEY });
    side.port = await freePort();
  }
  const page = await side.context.newPage();
  const started = now();
  const child = spawn(command, args(side.port), { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const address = await firstLine(child);
    const lineAfterSpawn = now() - started;
    await page.goto(address, { waitUntil: 'commit' });
    const figures = await page.evaluate(() => window.__firstKey);
    return { ms: figures.mark - started, lineAfterSpawn, originAfterSpawn: figures.timeOrigin - started, ...figures };
  } finally {
    child.kill('SIGTERM');
    await ended(child);
    await page.close();
    if (!kept) await side.context.close();
  }
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const round = (x) => Math.round(x * 10) / 10;
const ratio = (x) => Math.round(x * 100) / 100;

function stepMedians(runs) {
  const names = new Set(runs.flatMap((run) => Object.keys(run.steps ?? {})));
  const steps = { originAfterSpawn: round(median(runs.map((run) => run.originAfterSpawn))) };
  // Browser mode: when the server printed its address.
  const lines = runs.map((run) => run.lineAfterSpawn).filter((value) => value !== undefined);
  if (lines.length) steps.lineAfterSpawn = round(median(lines));
  for (const name of names) {
    const values = runs.map((run) => run.steps?.[name]).filter((value) => value !== undefined);
    if (values.length) steps[name] = round(median(values));
  }
  steps.firstEditableFrame = round(median(runs.map((run) => run.sinceOrigin)));
  return steps;
}

// Warm-up runs of each side, then `PAIRS` pairs, the side that goes first alternating.
async function pairs(label, program, reference) {
  await program();
  await reference();
  const rows = [];
  for (let i = 0; i < PAIRS; ++i) {
    let a, b;
    if (i % 2 === 0) {
      a = await program();
      b = await reference();
    } else {
      b = await reference();
      a = await program();
    }
    rows.push({ program: a, reference: b });
  }
  const programMs = rows.map((row) => row.program.ms);
  const referenceMs = rows.map((row) => row.reference.ms);
  const summary = {
    mode: label,
    pairs: PAIRS,
    programMedianMs: round(median(programMs)),
    referenceMedianMs: round(median(referenceMs)),
    ratioOfMedians: ratio(median(programMs) / median(referenceMs)),
    medianPairRatio: ratio(median(rows.map((row) => row.program.ms / row.reference.ms))),
    programMs: programMs.map(Math.round),
    referenceMs: referenceMs.map(Math.round),
    // Where the time went, medians in milliseconds: spawn to the page's time origin (process,
    // web process, navigation), then the page's steps from its origin (see first-key.js).
    programSteps: stepMedians(rows.map((row) => row.program)),
    referenceSteps: stepMedians(rows.map((row) => row.reference)),
    lastProgramResources: rows.at(-1).program.resources,
  };
  console.log(JSON.stringify(summary));
  return summary;
}

const references = buildReferences();
const bin = hostBinary();

if (MODE === 'both' || MODE === 'window') {
  const programEnv = { ...profile('window-program'), ORVELI_START_SCRIPT: FIRST_KEY, ORVELI_PAGE_SCRIPT: RESULT };
  const referenceEnv = profile('window-reference');
  await pairs(
    'desktop window',
    () => windowRun(bin, [], programEnv),
    () => windowRun(references.window, [BARE_PAGE, FIRST_KEY, RESULT], referenceEnv),
  );
}

if (MODE === 'both' || MODE === 'browser') {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
  });
  try {
    const programEnv = profile('browser-program');
    const referenceEnv = profile('browser-reference');
    const programSide = {};
    const referenceSide = {};
    await pairs(
      `browser mode (${BROWSER_PROFILE} browser profile)`,
      () => browserRun(browser, programSide, bin, (port) => ['--serve', '--port', String(port)], programEnv),
      () => browserRun(browser, referenceSide, references.serve, (port) => [String(port), BARE_PAGE], referenceEnv),
    );
  } finally {
    await browser.close();
  }
}
