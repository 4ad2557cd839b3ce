// The Windows desktop mode under Wine (no --serve): one instance per user, files handed from a
// later start to the running one, the PATH entry, and a start while another program holds
// the usual port. The "browser" is a program of Wine's that ends at once, which the host
// takes for a browser that handed the window to one it already had: it keeps serving.
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, expect, it } from 'vitest';

const EXE = process.env.ORVELI_WIN_EXE;
const WINE = process.env.ORVELI_WINE ?? 'wine';
const USUAL_PORT = 53117;
const ENV = { ...process.env, ORVELI_BROWSER: 'C:\\windows\\system32\\hostname.exe', ORVELI_NOTICES_ON_STDERR: '1' };

let first: ChildProcessWithoutNullStreams | null = null;
let address = '';
let sandbox = '';
let holder: Server | null = null;

const onDriveZ = (linuxPath: string) => `Z:${linuxPath.replaceAll('/', '\\')}`;

/** Starts `wine orveli.exe ARGS` and resolves with its first line of output. */
function startDesktop(args: string[]): Promise<string> {
  const child = spawn(WINE, [resolve(EXE!), ...args], { stdio: 'pipe', env: ENV });
  first = child;
  const stderr: string[] = [];
  child.stderr.on('data', (chunk: Buffer) => stderr.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout });
  return new Promise((done, fail) => {
    child.once('exit', (code) => fail(new Error(`orveli.exe exited with ${code}: ${stderr.join('')}`)));
    lines.once('line', (line) => done(line.trim()));
  });
}

/** The user's PATH value as `reg query` prints it. */
function userPath(): string {
  const out = spawnSync(WINE, ['reg', 'query', 'HKCU\\Environment', '/v', 'Path'], { encoding: 'utf8', env: ENV });
  return out.stdout;
}

async function command(name: string, body: unknown): Promise<unknown> {
  const origin = new URL(address).origin;
  const token = address.split('#token=')[1]!;
  const answer = await fetch(`${origin}/ipc/${name}`, {
    method: 'POST',
    headers: { origin, 'x-orveli-token': token, 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  expect(answer.status).toBe(200);
  return answer.json();
}

beforeAll(async () => {
  if (!EXE) throw new Error('ORVELI_WIN_EXE must name orveli.exe (scripts/windows-build-and-test.sh sets it)');
  sandbox = mkdtempSync(join(tmpdir(), 'orveli-wine-desktop-'));
  writeFileSync(join(sandbox, 'first.txt'), 'one\r\n');
  writeFileSync(join(sandbox, 'second.md'), '# two\r\n');
  // Another program on the usual port: the editor must start all the same.
  holder = createServer();
  await new Promise<void>((done) => {
    holder!.once('error', () => done()); // already taken by someone else: just as good
    holder!.listen(USUAL_PORT, '127.0.0.1', () => done());
  });
  address = await startDesktop([onDriveZ(join(sandbox, 'first.txt'))]);
});

afterAll(async () => {
  const child = first;
  if (child && child.exitCode === null) {
    const gone = new Promise<void>((done) => child.once('exit', () => done()));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
    await gone;
    clearTimeout(timer);
  }
  holder?.close();
  if (sandbox) rmSync(sandbox, { recursive: true, force: true });
});

it('starts on another port when the usual one is held, and keeps the file for the page', async () => {
  expect(address).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/#token=\w+$/);
  expect(new URL(address).port).not.toBe(String(USUAL_PORT));
  const items = (await command('shell_take_files', { progress: 1 })) as { name: string; kind: string }[];
  expect(items.map((item) => [item.name, item.kind])).toEqual([['first.txt', 'file']]);
});

it('puts its folder on the user PATH once', () => {
  const folder = onDriveZ(dirname(resolve(EXE!)));
  const path = userPath();
  expect(path.toLowerCase()).toContain(folder.toLowerCase());
});

it('hands the files of a second start to the first and ends', async () => {
  const second = spawnSync(WINE, [resolve(EXE!), onDriveZ(join(sandbox, 'second.md')), 'later.txt'], {
    encoding: 'utf8',
    env: ENV,
    cwd: sandbox,
    timeout: 60_000,
  });
  expect(second.status).toBe(0);
  const items = (await command('shell_take_files', { progress: 1 })) as { name: string; kind: string }[];
  expect(items.map((item) => [item.name, item.kind])).toEqual([
    ['second.md', 'file'],
    ['later.txt', 'missing'],
  ]);
  // Two starts, one PATH entry.
  const folder = onDriveZ(dirname(resolve(EXE!))).toLowerCase();
  expect(userPath().toLowerCase().split(folder).length - 1).toBe(1);
});
