// Bridge benchmark for the loopback HTTP shell, run on demand:
//
//   node bench/bridge/http-bridge.mjs [--bin build/orveli] [--calls 1000] [--rounds 10]
//
// Starts `orveli --serve` on a free port with a scratch drive D, then measures from two
// clients: the page itself in headless Chromium, driven over its DevTools pipe without
// network instrumentation (what the front end sees), and Node's fetch on one kept-alive
// connection (the transport without the browser):
//   - the round trip of a small synchronous command (fs_abs), median and 95th percentile
//     of N calls after a warm-up;
//   - one 8 MiB request body through fs_write (a chunk that is not the last, so no sync
//     and rename), sent once as bytes and once as a Blob (as the front end sends it), and
//     one 8 MiB answer through fs_read, as megabytes per second (median of the rounds).
// Prints a table; paste it into bench/bridge/README.md with the machine's description.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostBinary, option, startServingHost } from '../lib/host.mjs';
import { launchPage } from '../lib/chromium-pipe.mjs';

const BIN = hostBinary();
const CALLS = Number(option('--calls', '1000'));
const ROUNDS = Number(option('--rounds', '10'));
const WARM_UP = 200;
const CHUNK = 8 * 1024 * 1024;



// Runs in the page and in Node alike: it only needs fetch, performance and the token.
async function measure({ base, origin, token, calls, rounds, warmUp, chunk }) {
  const headers = { 'x-orveli-token': token };
  if (origin) headers.origin = origin;
  const call = async (name, body, extra = {}) => {
    const response = await fetch(`${base}/ipc/${name}`, { method: 'POST', headers: { ...headers, ...extra }, body });
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (response.status !== 200) throw new Error(`${name}: ${response.status} ${new TextDecoder().decode(bytes)}`);
    return bytes;
  };
  const json = { 'content-type': 'application/json' };
  const absBody = JSON.stringify({ drive: 'D', path: ['notes', 'a.txt'] });
  for (let i = 0; i < warmUp; ++i) await call('fs_abs', absBody, json);
  const trips = [];
  for (let i = 0; i < calls; ++i) {
    const start = performance.now();
    await call('fs_abs', absBody, json);
    trips.push(performance.now() - start);
  }
  const payload = new Uint8Array(chunk);
  for (let i = 0; i < payload.length; ++i) payload[i] = (i * 131) & 255;
  const qz = (path, tag, last) =>
    encodeURIComponent(JSON.stringify({ drive: 'D', path, tag, append: false, last, mtime: Date.now() }));
  // The file that fs_read sends back, written once whole.
  await call('fs_write', payload, { 'content-type': 'application/octet-stream', 'x-qz': qz(['read.bin'], 'benchread', true) });
  const writes = [];
  const blobWrites = [];
  const reads = [];
  // The front end sends slices of a Blob; a page can only make one where Blob exists.
  const blob = typeof Blob === 'undefined' ? payload : new Blob([payload]);
  for (let i = 0; i < rounds + 1; ++i) {
    let start = performance.now();
    await call('fs_write', payload, { 'content-type': 'application/octet-stream', 'x-qz': qz(['write.bin'], 'benchwrite', false) });
    const wrote = performance.now() - start;
    start = performance.now();
    await call('fs_write', blob, { 'content-type': 'application/octet-stream', 'x-qz': qz(['write.bin'], 'benchwrite', false) });
    const wroteBlob = performance.now() - start;
    start = performance.now();
    const bytes = await call('fs_read', JSON.stringify({ drive: 'D', path: ['read.bin'], limit: null }), json);
    const read = performance.now() - start;
    if (bytes.length !== chunk) throw new Error(`fs_read gave ${bytes.length} bytes`);
    if (i > 0) {
      writes.push(wrote);
      blobWrites.push(wroteBlob);
      reads.push(read);
    }
  }
  await call('fs_abort_write', JSON.stringify({ drive: 'D', path: ['write.bin'], tag: 'benchwrite' }), json);
  return { trips, writes, blobWrites, reads };
}

const sorted = (values) => [...values].sort((a, b) => a - b);
const quantile = (values, q) => {
  const s = sorted(values);
  return s[Math.min(s.length - 1, Math.floor(q * (s.length - 1) + 0.5))];
};
const mbps = (ms) => CHUNK / (1024 * 1024) / (ms / 1000);

const rate = (times) => `${mbps(quantile(times, 0.5)).toFixed(0)} MiB/s (${quantile(times, 0.5).toFixed(1)} ms)`;

function row(client, { trips, writes, blobWrites, reads }) {
  return (
    `| ${client} | ${(quantile(trips, 0.5) * 1000).toFixed(0)} µs | ${(quantile(trips, 0.95) * 1000).toFixed(0)} µs | ` +
    `${rate(writes)} | ${rate(blobWrites)} | ` +
    `${mbps(quantile(reads, 0.5)).toFixed(0)} MiB/s (${quantile(reads, 0.5).toFixed(1)} ms) |`
  );
}

const driveD = mkdtempSync(join(tmpdir(), 'orveli-bench-drive-'));
writeFileSync(join(driveD, '.keep'), '');
const { child, address } = await startServingHost(BIN, `C=/;D=${driveD}`);
const { origin, hash } = new URL(address);
const token = hash.replace(/^#token=/, '');
const settings = { calls: CALLS, rounds: ROUNDS, warmUp: WARM_UP, chunk: CHUNK, token };
let page;
try {
  const fromNode = await measure({ ...settings, base: origin, origin });
  page = await launchPage(address);
  await page.waitFor(() => document.body.dataset.ready !== undefined);
  // The browser sets Origin itself; the page's fetch is the front end's transport.
  const fromPage = await page.call(measure, { ...settings, base: '', origin: '' });
  console.log(`orveli --serve, ${cpus().length} CPUs (${cpus()[0]?.model ?? 'unknown'}), node ${process.version}`);
  console.log(`fs_abs: ${CALLS} calls after ${WARM_UP} warm-up calls; 8 MiB: median of ${ROUNDS} rounds\n`);
  console.log('| client | fs_abs median | fs_abs p95 | 8 MiB body (fs_write) | 8 MiB Blob body | 8 MiB answer (fs_read) |');
  console.log('|---|---|---|---|---|---|');
  console.log(row('Chromium page (fetch)', fromPage));
  console.log(row('Node fetch', fromNode));
} finally {
  await page?.close();
  child.kill('SIGTERM');
  rmSync(driveD, { recursive: true, force: true });
}
