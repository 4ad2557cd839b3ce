// What the host benchmarks share: their command-line options, a free loopback port and
// `orveli --serve` started on it with the drives they need.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

/** The value after `name` on the command line, or `fallback`. */
export function option(name, fallback) {
  const args = process.argv.slice(2);
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
}

/** The host binary: --bin, then ORVELI_BIN, then the build folder's. */
export const hostBinary = () => resolve(option('--bin', process.env.ORVELI_BIN ?? join(ROOT, 'build/orveli')));

export async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

/** Starts `bin --serve` with ORVELI_DRIVES `drives`; answers the child and its address line. */
export async function startServingHost(bin, drives, { stderr = 'inherit' } = {}) {
  const port = await freePort();
  const child = spawn(bin, ['--serve', '--port', String(port)], {
    env: { ...process.env, ORVELI_DRIVES: drives },
    stdio: ['ignore', 'pipe', stderr],
  });
  return new Promise((done, fail) => {
    createInterface({ input: child.stdout }).once('line', (address) => done({ child, address: address.trim() }));
    child.once('exit', (code) => fail(new Error(`orveli ended with ${code}`)));
  });
}
