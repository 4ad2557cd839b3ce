// File command benchmark, run on demand:
//
//   node bench/fs/run.mjs [--bin build/orveli] [--dir /tmp] [--files 100000] [--rounds 3]
//
// Starts `orveli --serve` with a scratch drive D and times, in the same run and on the
// same data, each file command through the HTTP bridge against the standard tool doing
// the same work:
//   read 1 GiB     fs_read streamed to this process    cat FILE piped to this process
//   write 1 GiB    128 fs_write chunks (flush, rename)  cp FILE COPY && sync
//   digests 1 GiB  fs_hash (SHA-256 and SHA-1)          sha256sum FILE
//   search         fs_search with a needle              grep -rli NEEDLE TREE
//   size           fs_du                                du -sb TREE
// The tree holds --files small text files (100 per folder). Each pair runs --rounds times,
// alternating, after one warm-up of each; the table shows medians and their ratio.
// Needs about 3 GiB free in --dir; everything it makes is removed at the end.
import { spawn, execFileSync } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, readSync, rmSync, statfsSync, writeFileSync, writeSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { join, resolve } from 'node:path';
import { hostBinary, option, startServingHost } from '../lib/host.mjs';

const BIN = hostBinary();
const DIR = resolve(option('--dir', '/tmp'));
const FILES = Number(option('--files', '100000'));
const ROUNDS = Number(option('--rounds', '3'));
const GIB = 1024 * 1024 * 1024;
const CHUNK = 8 * 1024 * 1024;
const NEEDLE = 'orveli_bench_needle';
// --only read,write,digests,search,size runs some of the cases.
const ONLY = option('--only', 'read,write,digests,search,size').split(',');
const NEEDS_BIG = ONLY.some((name) => ['read', 'write', 'digests'].includes(name));

const free = statfsSync(DIR).bavail * statfsSync(DIR).bsize;
if (free < 3.5 * GIB) {
  console.error(`Only ${(free / GIB).toFixed(1)} GiB free in ${DIR}; the benchmark needs 3.5 GiB.`);
  process.exit(1);
}

const work = mkdtempSync(join(DIR, 'orveli-fsbench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

function makeData() {
  const big = openSync(join(work, 'big.bin'), 'w');
  for (let written = 0; NEEDS_BIG && written < GIB; written += CHUNK) writeSync(big, randomBytes(CHUNK));
  closeSync(big);
  const words = 'alpha beta gamma delta return const function struct value index buffer'.split(' ');
  for (let i = 0; i < FILES; i++) {
    const folder = join(work, 'tree', `d${Math.floor(i / 100)}`);
    if (i % 100 === 0) mkdirSync(folder, { recursive: true });
    let text = '';
    const length = 200 + ((i * 7919) % 1800);
    while (text.length < length) text += `${words[(i + text.length) % words.length]} `;
    if (i % 97 === 0) text += NEEDLE.toUpperCase();
    writeFileSync(join(folder, `f${i}.txt`), text);
  }
}


async function startHost() {
  const { child, address: line } = await startServingHost(BIN, `D=${work}`, { stderr: 'ignore' });
  const address = new URL(line);
  return { child, base: address.origin, token: new URLSearchParams(address.hash.slice(1)).get('token') };
}

const host = await (async () => {
  console.log(`Making 1 GiB and a tree of ${FILES} files in ${work} ...`);
  makeData();
  return startHost();
})();

// One command; the answer's bytes are streamed and dropped, as a reader would consume them.
async function call(name, body, headers = {}) {
  const response = await fetch(`${host.base}/ipc/${name}`, {
    method: 'POST',
    headers: { 'x-orveli-token': host.token, origin: host.base, 'content-type': 'application/json', ...headers },
    body,
  });
  if (!response.ok) throw new Error(`${name}: ${await response.text()}`);
  let total = 0;
  for await (const piece of response.body) total += piece.length;
  return total;
}
const json = (name, value) => call(name, JSON.stringify(value));

// Runs a tool with its output streamed to this process and dropped.
function tool(command, argv) {
  return new Promise((done, fail) => {
    const child = spawn(command, argv, { stdio: ['ignore', 'pipe', 'ignore'] });
    child.stdout.on('data', () => undefined);
    child.once('error', fail);
    child.once('close', (code) => (code === 0 || (command === 'grep' && code === 1) ? done() : fail(new Error(`${command} ${code}`))));
  });
}

async function writeThroughBridge() {
  const source = openSync(join(work, 'big.bin'), 'r');
  const chunk = Buffer.alloc(CHUNK);
  const tag = `b${Date.now().toString(36)}`;
  for (let position = 0; position < GIB; position += CHUNK) {
    readSync(source, chunk, 0, CHUNK, position);
    const header = { drive: 'D', path: ['out-bridge.bin'], tag, append: position > 0, last: position + CHUNK >= GIB, mtime: 0 };
    await call('fs_write', chunk, { 'content-type': 'application/octet-stream', 'x-qz': encodeURIComponent(JSON.stringify(header)) });
  }
  closeSync(source);
}

const big = join(work, 'big.bin');
const tree = join(work, 'tree');
const cases = [
  ['read 1 GiB', () => json('fs_read', { drive: 'D', path: ['big.bin'], limit: null }), () => tool('cat', [big]), 1.3],
  ['write 1 GiB', writeThroughBridge, () => tool('sh', ['-c', `cp "${big}" "${join(work, 'out-cp.bin')}" && sync`]), 1.3],
  ['digests 1 GiB', () => json('fs_hash', { drive: 'D', path: ['big.bin'], op: 1 }), () => tool('sha256sum', [big]), 1.3],
  [
    `search ${FILES} files`,
    () => json('fs_search', { drive: 'D', path: ['tree'], pattern: '*', needle: NEEDLE, op: 2, progress: 0 }),
    () => tool('grep', ['-rli', NEEDLE, tree]),
    1.2,
  ],
  [`size ${FILES} files`, () => json('fs_du', { drive: 'D', path: ['tree'], op: 3 }), () => tool('du', ['-sb', tree]), 1.2],
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
async function timed(run) {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

console.log(`orveli ${BIN}, ${ROUNDS} rounds, medians in milliseconds\n`);
console.log('| case | orveli | reference | ratio | target |');
console.log('|---|---:|---:|---:|---:|');
let failed = false;
for (const [name, ours, reference, target] of cases) {
  if (!ONLY.includes(name.split(' ')[0])) continue;
  await ours();
  await reference();
  const mine = [];
  const theirs = [];
  for (let round = 0; round < ROUNDS; round++) {
    mine.push(await timed(ours));
    theirs.push(await timed(reference));
  }
  const ratio = median(mine) / median(theirs);
  if (ratio > target) failed = true;
  console.log(`| ${name} | ${median(mine).toFixed(0)} | ${median(theirs).toFixed(0)} | ${ratio.toFixed(2)} | ≤ ${target} |`);
}
host.child.kill();
execFileSync('sync');
process.exitCode = failed ? 1 : 0;
