// The loopback shell under a hostile machine: --open keeps the token off every command
// line, slow and idle clients cannot starve the page, and two pages of one host never see
// each other's progress.
import { spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { HOST_BIN, freePort, launchBrowser } from './harness';

async function until<T>(probe: () => T | undefined | false, what: string, ms = 10_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/** Every command line on the machine, as any local user can read them. */
function allCommandLines(): { pid: string; line: string }[] {
  const lines: { pid: string; line: string }[] = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      lines.push({ pid, line: readFileSync(`/proc/${pid}/cmdline`, 'latin1').replaceAll('\0', ' ') });
    } catch {
      // The process ended meanwhile.
    }
  }
  return lines;
}

/** One command from the page, with how long its answer took. */
function timedCommand(page: Page): Promise<{ status: number; ms: number }> {
  return page.evaluate(async () => {
    const started = performance.now();
    const response = await fetch('/ipc/fs_info', {
      method: 'POST',
      headers: { 'x-orveli-token': window.__ORVELI_HOST__!.token!, 'content-type': 'application/json' },
      body: '{}',
    });
    await response.text();
    return { status: response.status, ms: performance.now() - started };
  });
}

describe('the loopback shell started with --open', () => {
  let work = '';
  let host: ChildProcess;
  let port = 0;
  let token = '';
  let context: BrowserContext;
  let profile = '';
  let page: Page;
  let fakeBrowserPid = 0;
  let recorded: string[] = [];
  let driveD = '';

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'orveli-e2e-open-'));
    driveD = join(work, 'drive');
    const bin = join(work, 'bin');
    for (const folder of [bin, join(work, 'runtime'), join(work, 'data'), driveD]) mkdirSync(folder, { recursive: true });
    chmodSync(join(work, 'runtime'), 0o700);
    // A browser that writes down what it was given and stays, as a real one would.
    const record = join(work, 'argv.txt');
    writeFileSync(join(bin, 'chromium'), `#!/bin/sh\n{ echo "$$"; printf '%s\\n' "$@"; } > "${record}.part"\nmv "${record}.part" "${record}"\nsleep 120\n`);
    chmodSync(join(bin, 'chromium'), 0o755);
    port = await freePort();
    host = spawn(HOST_BIN, ['--serve', '--port', String(port), '--open'], {
      stdio: 'pipe',
      env: {
        ...process.env,
        PATH: `${bin}:/usr/bin:/bin`,
        XDG_RUNTIME_DIR: join(work, 'runtime'),
        XDG_DATA_HOME: join(work, 'data'),
        ORVELI_DRIVES: `C=/;D=${driveD}`,
      },
    });
    const first = await new Promise<string>((done, fail) => {
      host.once('exit', (code) => fail(new Error(`orveli exited with ${code}`)));
      createInterface({ input: host.stdout! }).once('line', (line) => done(line.trim()));
    });
    token = new URL(first).hash.replace(/^#token=/, '');
    const lines = await until(() => existsSync(record) && readFileSync(record, 'utf8').trim().split('\n'), 'the fake browser');
    fakeBrowserPid = Number(lines[0]);
    recorded = lines.slice(1);
    ({ browser: context, profile } = await launchBrowser('orveli-e2e-open-profile-'));
    page = await context.newPage();
  });

  afterAll(async () => {
    await context?.close();
    if (fakeBrowserPid) {
      try {
        process.kill(fakeBrowserPid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    if (host && host.exitCode === null) {
      const ended = new Promise((done) => host.once('exit', done));
      host.kill('SIGTERM');
      await ended;
    }
    for (const folder of [work, profile]) if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it('starts the browser on a private start page, and no command line on the machine holds the token', () => {
    expect(token).toMatch(/^[0-9a-f]{64}$/);
    const app = recorded.find((arg) => arg.startsWith('--app='));
    expect(app).toMatch(/^--app=file:\/\/\/.*\/start-[0-9a-f]{32}\.html$/);
    const lines = allCommandLines();
    // The scan sees the browser it is about, with its start page.
    expect(lines.find((entry) => entry.pid === String(fakeBrowserPid))?.line).toContain('--app=file://');
    expect(lines.filter((entry) => entry.line.includes(token))).toEqual([]);
  });

  it('follows the start page to the editor with a working session, and the page is then gone', async () => {
    const startPage = recorded.find((arg) => arg.startsWith('--app='))!.slice('--app='.length);
    const code = /code=([0-9a-f]{64})/.exec(readFileSync(fileURLToPath(startPage), 'utf8'))![1];
    await page.goto(startPage);
    await page.waitForSelector('body[data-ready="true"]');
    expect(page.url()).toBe(`http://127.0.0.1:${port}/`);
    expect(await page.evaluate(() => window.__ORVELI_HOST__?.token)).toBe(token);
    expect((await timedCommand(page)).status).toBe(200);
    expect(existsSync(fileURLToPath(startPage))).toBe(false);
    // The code was good once.
    const again = await context.request.get(`http://127.0.0.1:${port}/launch?code=${code}`, { maxRedirects: 0 });
    expect(again.status()).toBe(403);
  });

  it('answers the page within a second while a hundred idle and a few dribbling sockets hang on', async () => {
    const sockets: Socket[] = [];
    const closedByServer = new Set<Socket>();
    const dribblers: NodeJS.Timeout[] = [];
    const open = (): Promise<Socket> =>
      new Promise((done, fail) => {
        const socket = connect(port, '127.0.0.1', () => done(socket));
        socket.once('error', fail);
        socket.on('close', () => closedByServer.add(socket));
        socket.on('error', () => undefined);
        sockets.push(socket);
      });
    try {
      for (let i = 0; i < 100; i++) await open();
      for (let i = 0; i < 5; i++) {
        const socket = await open();
        const request = `GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: ${'a'.repeat(100)}\r\n\r\n`;
        let at = 0;
        dribblers.push(setInterval(() => socket.writable && at < request.length && socket.write(request[at++]), 1000));
      }
      for (let i = 0; i < 5; i++) {
        const answer = await timedCommand(page);
        expect(answer.status).toBe(200);
        expect(answer.ms).toBeLessThan(1000);
        await new Promise((done) => setTimeout(done, 300));
      }
      // The shell kept its bound by closing the connections that waited longest.
      expect(closedByServer.size).toBeGreaterThanOrEqual(105 - 64);
    } finally {
      for (const timer of dribblers) clearInterval(timer);
      for (const socket of sockets) socket.destroy();
    }
  });

  it('gives two pages copying at once only their own progress, though both use channel 1', async () => {
    const sizes = { first: [1001, 1002, 1003, 1004, 1005], second: [2001, 2002, 2003, 2004, 2005] };
    for (const [who, list] of Object.entries(sizes)) for (const size of list) writeFileSync(join(driveD, `${who}-${size}.txt`), 'y'.repeat(size));
    const second = await context.newPage();
    await second.goto(`http://127.0.0.1:${port}/#token=${token}`);
    await second.waitForSelector('body[data-ready="true"]');
    const copy = (tab: Page, who: string, list: number[]) =>
      tab.evaluate(
        async ({ who, list }) => {
          const presence = window.__ORVELI_HOST__!;
          const pageId = `${who}${Math.random().toString(16).slice(2)}`;
          const stream = new EventSource(`/ipc-events?token=${presence.token}&page=${pageId}`);
          const seen: number[] = [];
          stream.onmessage = (event: MessageEvent<string>) => {
            const packet = JSON.parse(event.data) as { channel: number; message: number };
            if (packet.channel === 1) seen.push(packet.message);
          };
          await new Promise<void>((done) => (stream.onopen = () => done()));
          await Promise.all(
            list.map((size) =>
              fetch('/ipc/fs_copy', {
                method: 'POST',
                headers: { 'x-orveli-token': presence.token!, 'x-orveli-page': pageId, 'content-type': 'application/json' },
                body: JSON.stringify({ fd: 'D', fp: [`${who}-${size}.txt`], td: 'D', tp: [`${who}-${size}.copy`], op: size, progress: 1 }),
              }).then((response) => response.text()),
            ),
          );
          await new Promise((done) => setTimeout(done, 500));
          stream.close();
          return seen.sort((a, b) => a - b);
        },
        { who, list },
      );
    const [mine, theirs] = await Promise.all([copy(page, 'first', sizes.first), copy(second, 'second', sizes.second)]);
    expect(mine).toEqual(sizes.first);
    expect(theirs).toEqual(sizes.second);
    await second.close();
  });
});
