// What every end-to-end test needs: a free port, the real host serving the page, and a
// headless Chromium with a fresh profile.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach } from 'vitest';

/** The host under test: `ORVELI_BIN`, or the README's build. */
export const HOST_BIN = resolve(process.env.ORVELI_BIN ?? 'build/orveli');

/** Debian's Chromium, kept off the network (this machine has none to offer). */
export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** A port nobody listens on right now. */
export function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => done(port));
    });
  });
}

/** A running `orveli --serve` and the address it printed as its first line. */
export interface ServedHost {
  process: ChildProcessWithoutNullStreams;
  address: string;
  port: number;
}

// Data folders made for hosts that were given none, removed when the test process ends.
const madeDataFolders: string[] = [];
process.once('exit', () => {
  for (const folder of madeDataFolders) rmSync(folder, { recursive: true, force: true });
});

/**
 * Starts `orveli --serve` on a free port with extra environment variables, and `files` in folder
 * `cwd`. A host given no XDG_DATA_HOME gets a fresh one, so no test ever takes over the kept
 * work of another test's host (or of the user).
 */
export async function startHost(env: Record<string, string> = {}, files: string[] = [], cwd?: string): Promise<ServedHost> {
  const port = await freePort();
  const data: Record<string, string> = {};
  if (env.XDG_DATA_HOME === undefined) {
    data.XDG_DATA_HOME = mkdtempSync(join(tmpdir(), 'orveli-data-'));
    madeDataFolders.push(data.XDG_DATA_HOME);
  }
  const child = spawn(HOST_BIN, ['--serve', '--port', String(port), ...files], { stdio: 'pipe', env: { ...process.env, ...data, ...env }, ...(cwd ? { cwd } : {}) });
  const lines = createInterface({ input: child.stdout });
  const address = await new Promise<string>((done, fail) => {
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`orveli exited with ${code} before printing its address`)));
    lines.once('line', (line) => done(line.trim()));
  });
  return { process: child, address, port };
}

/** A headless Chromium on a fresh profile folder (so local storage starts empty). */
export async function launchBrowser(prefix: string, viewport = { width: 1280, height: 760 }): Promise<{ browser: BrowserContext; profile: string }> {
  const profile = mkdtempSync(join(tmpdir(), prefix));
  const browser = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', viewport, args: CHROMIUM_ARGS });
  return { browser, profile };
}

/** The page of one test file: the served host, its browser, and a fresh page per test. */
export interface ServedPage {
  readonly process: ChildProcessWithoutNullStreams;
  readonly address: string;
  readonly browser: BrowserContext;
  readonly page: Page;
}

/** What a test file may add to the served page. */
export interface ServedPageOptions {
  /** Extra environment of the host (its drives, for one). */
  env?: Record<string, string>;
  /** Runs on every fresh page before it loads the editor (to answer some of its requests). */
  beforeLoad?: (page: Page) => Promise<unknown>;
  /**
   * Keep the tabs and unsaved work in the host's backup store (the program's default). Off
   * unless asked for: every test starts from one empty document, not the last test's tabs.
   */
  keepSessions?: boolean;
}

/**
 * Registers the hooks that start the host and a browser for this test file, and give every
 * test a fresh page on the editor with its settings (local storage) back at the defaults.
 */
export function useServedPage(prefix: string, viewport = { width: 1280, height: 760 }, options: ServedPageOptions = {}): ServedPage {
  let host: ServedHost | null = null;
  let launched: { browser: BrowserContext; profile: string } | null = null;
  let page: Page | null = null;
  const served = {
    get process() {
      return host!.process;
    },
    get address() {
      return host!.address;
    },
    get browser() {
      return launched!.browser;
    },
    get page() {
      return page!;
    },
  };
  beforeAll(async () => {
    host = await startHost(options.env);
    if (!/^http:\/\/127\.0\.0\.1:\d+\/#token=\w+$/.test(host.address)) throw new Error(`unexpected first line: ${host.address}`);
    launched = await launchBrowser(prefix, viewport);
  });
  afterAll(async () => {
    await launched?.browser.close();
    host?.process.kill();
    if (launched) rmSync(launched.profile, { recursive: true, force: true });
  });
  beforeEach(async () => {
    await page?.close();
    page = await launched!.browser.newPage();
    await options.beforeLoad?.(page);
    await page.goto(host!.address);
    await page.evaluate((keep) => {
      localStorage.clear();
      if (!keep) localStorage.setItem('ambrette.keepSessions', 'false');
    }, options.keepSessions === true);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
  });
  return served;
}

/**
 * A served page (as `useServedPage`) whose host sees a fresh scratch folder as drive D and
 * the root as drive C; the folder is removed after the file's tests.
 */
export function useServedDrive(prefix: string, viewport?: { width: number; height: number }, options: ServedPageOptions = {}): ServedPage & { readonly drive: string } {
  const drive = mkdtempSync(join(tmpdir(), `${prefix}drive-`));
  const served = useServedPage(prefix, viewport, { ...options, env: { ORVELI_DRIVES: `C=/;D=${drive}`, ...options.env } });
  afterAll(() => rmSync(drive, { recursive: true, force: true }));
  return Object.assign(Object.create(served) as ServedPage, { drive });
}
