// The real host in its loopback HTTP shell, driven by headless Chromium: the page loads,
// talks to the host with its session token, and pages of other origins are kept out.
import { type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer, request as httpRequest, type Server } from 'node:http';
import { type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startHost } from './harness';

/** Sends one raw POST from Node, where Origin and Host can be anything. */
function post(port: number, path: string, headers: Record<string, string>, body: string): Promise<{ status: number; text: string }> {
  return new Promise((done, fail) => {
    const req = httpRequest({ host: '127.0.0.1', port, path, method: 'POST', headers }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (chunk: string) => (text += chunk));
      res.on('end', () => done({ status: res.statusCode ?? 0, text }));
    });
    req.on('error', fail);
    req.end(body);
  });
}

describe('the loopback HTTP shell in Chromium', () => {
  let host: ChildProcess;
  let address = '';
  let port = 0;
  let token = '';
  let driveD = '';
  let profile = '';
  let context: BrowserContext;
  let page: Page;
  let stranger: Server;
  let strangerPort = 0;

  beforeAll(async () => {
    driveD = mkdtempSync(join(tmpdir(), 'orveli-e2e-drive-'));
    ({ process: host, address, port } = await startHost({ ORVELI_DRIVES: `C=/;D=${driveD}` }));
    token = new URL(address).hash.replace(/^#token=/, '');
    stranger = createHttpServer((_req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>elsewhere</title><p>another site</p>');
    });
    await new Promise<void>((done) => stranger.listen(0, '127.0.0.1', done));
    strangerPort = (stranger.address() as AddressInfo).port;
    ({ browser: context, profile } = await launchBrowser('orveli-e2e-profile-'));
    page = context.pages()[0] ?? (await context.newPage());
  });

  afterAll(async () => {
    await context?.close();
    if (host && host.exitCode === null) {
      const ended = new Promise((done) => host.once('exit', done));
      host.kill('SIGTERM');
      await ended;
    }
    await new Promise<void>((done) => (stranger ? stranger.close(() => done()) : done()));
    for (const folder of [driveD, profile]) if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it('prints the loopback address with a 256-bit token as its first line', () => {
    expect(address).toMatch(new RegExp(`^http://127\\.0\\.0\\.1:${port}/#token=[0-9a-f]{64}$`));
  });

  it('loads the page, whose own fs_info call brings back drives C and D', async () => {
    const info = page.waitForResponse((response) => response.url().endsWith('/ipc/fs_info'));
    await page.goto(address);
    await page.waitForFunction(() => document.body.dataset.ready !== undefined);
    expect(await page.evaluate(() => document.body.dataset.ready)).toBe('true');
    const answer = await info;
    expect(answer.status()).toBe(200);
    const record = (await answer.json()) as { drives: { id: string; root: string }[] };
    expect(record.drives.map((drive) => [drive.id, drive.root])).toEqual([
      ['C', '/'],
      ['D', driveD],
    ]);
    // The token left the address bar but stays with the tab.
    expect(await page.evaluate(() => location.hash)).toBe('');
    expect(await page.evaluate(() => window.__ORVELI_HOST__)).toEqual({ base: '', events: 'stream', token });
  });

  it('keeps the session across a reload of the tab', async () => {
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready !== undefined);
    expect(await page.evaluate(() => document.body.dataset.ready)).toBe('true');
  });

  it('hands a failing command to the page as its sentence', async () => {
    const answer = await page.evaluate(async () => {
      const presence = window.__ORVELI_HOST__!;
      const response = await fetch(`${presence.base}/ipc/fs_abs`, {
        method: 'POST',
        headers: { 'x-orveli-token': presence.token!, 'content-type': 'application/json' },
        body: JSON.stringify({ drive: 'CD', path: [] }),
      });
      return { status: response.status, type: response.headers.get('content-type'), text: await response.text() };
    });
    expect(answer).toEqual({ status: 400, type: 'text/plain; charset=utf-8', text: 'Bad drive' });
  });

  it('delivers a command\'s progress to the page over its event stream', async () => {
    writeFileSync(join(driveD, 'source.txt'), 'x'.repeat(1000));
    const seen = await page.evaluate(async () => {
      const presence = window.__ORVELI_HOST__!;
      const stream = new EventSource(`${presence.base}/ipc-events?token=${encodeURIComponent(presence.token!)}`);
      const packets: unknown[] = [];
      stream.onmessage = (event: MessageEvent<string>) => packets.push(JSON.parse(event.data));
      await new Promise<void>((done, fail) => {
        stream.onopen = () => done();
        stream.onerror = () => fail(new Error('the event stream was refused'));
      });
      const response = await fetch(`${presence.base}/ipc/fs_copy`, {
        method: 'POST',
        headers: { 'x-orveli-token': presence.token!, 'content-type': 'application/json' },
        body: JSON.stringify({ fd: 'D', fp: ['source.txt'], td: 'D', tp: ['copy.txt'], op: 77, progress: 4242 }),
      });
      const answer = `${response.status} ${await response.text()}`;
      const deadline = Date.now() + 5000;
      while (!packets.some((p) => (p as { channel: number }).channel === 4242) && Date.now() < deadline) {
        await new Promise((done) => setTimeout(done, 20));
      }
      stream.close();
      return { answer, packets: packets.filter((p) => (p as { channel: number }).channel === 4242) };
    });
    expect(seen).toEqual({ answer: '200 null', packets: [{ channel: 4242, message: 1000 }] });
    expect(readFileSync(join(driveD, 'copy.txt'), 'utf8')).toBe('x'.repeat(1000));
  });

  it('keeps a page of another origin out, even one that knows the token', async () => {
    const other = await context.newPage();
    await other.goto(`http://127.0.0.1:${strangerPort}/`);
    const attempt = await other.evaluate(
      async ({ port, token }) => {
        const results: Record<string, string> = {};
        try {
          const response = await fetch(`http://127.0.0.1:${port}/ipc/fs_info`, {
            method: 'POST',
            headers: { 'x-orveli-token': token, 'content-type': 'application/json' },
            body: '{}',
          });
          results.command = `answered ${response.status}`;
        } catch (error) {
          results.command = `refused: ${(error as Error).name}`;
        }
        results.stream = await new Promise<string>((done) => {
          const stream = new EventSource(`http://127.0.0.1:${port}/ipc-events?token=${token}`);
          stream.onopen = () => done('opened');
          stream.onerror = () => {
            done(stream.readyState === EventSource.CLOSED ? 'closed' : 'retrying');
            stream.close();
          };
        });
        return results;
      },
      { port, token },
    );
    expect(attempt).toEqual({ command: 'refused: TypeError', stream: 'closed' });
    await other.close();
  });

  it('refuses commands with a forged Origin or Host even with the right token', async () => {
    const json = { 'content-type': 'application/json', 'x-orveli-token': token };
    const forged = await post(port, '/ipc/fs_info', { ...json, origin: `http://127.0.0.1:${strangerPort}` }, '{}');
    expect(forged).toEqual({ status: 403, text: `Commands are accepted only from the page at http://127.0.0.1:${port}` });
    const rebound = await post(port, '/ipc/fs_info', { ...json, origin: `http://127.0.0.1:${port}`, host: `rebind.example:${port}` }, '{}');
    expect(rebound).toEqual({ status: 403, text: `This server answers only requests addressed to 127.0.0.1:${port}` });
    const genuine = await post(port, '/ipc/fs_info', { ...json, origin: `http://127.0.0.1:${port}` }, '{}');
    expect(genuine.status).toBe(200);
  });
});
