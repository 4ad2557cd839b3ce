// Find in files benchmark, run on demand:
//
//   node bench/find-in-files/run.mjs [--bin build/orveli] [--dir /tmp] [--files 100000] [--rounds 1]
//
// Makes a tree of --files small text files (100 per folder, one in 97 holding the needle),
// starts `orveli --serve` with it as drive D and times, on the same tree in the same run,
// fs_grep through the HTTP bridge (its batches read from the page's event stream) against
// `grep -rn` with its output piped to this process: the time to the first result (the first
// batch with a file; grep's first output) and to the end. Both the case-sensitive search
// (against `grep -rn`) and the panel's default, case ignored (against `grep -rni`), run.
// Everything it makes is removed at the end.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { hostBinary, option, startServingHost } from '../lib/host.mjs';

const BIN = hostBinary();
const DIR = resolve(option('--dir', '/tmp'));
const FILES = Number(option('--files', '100000'));
const ROUNDS = Number(option('--rounds', '1'));
const NEEDLE = 'orveli_bench_needle';
const PAGE = 'find-in-files-bench';

const work = mkdtempSync(join(DIR, 'orveli-fifbench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

function makeTree() {
  const words = 'alpha beta gamma delta return const function struct value index buffer'.split(' ');
  for (let i = 0; i < FILES; i++) {
    const folder = join(work, 'tree', `d${Math.floor(i / 100)}`);
    if (i % 100 === 0) mkdirSync(folder, { recursive: true });
    let text = '';
    const length = 200 + ((i * 7919) % 1800);
    let line = 0;
    while (text.length < length) text += `${words[(i + text.length) % words.length]}${++line % 8 === 0 ? '\n' : ' '}`;
    if (i % 97 === 0) text += `\nconst x = ${NEEDLE};\n`;
    writeFileSync(join(folder, `f${i}.txt`), text);
  }
}

console.log(`Making a tree of ${FILES} files in ${work} ...`);
makeTree();
const tree = join(work, 'tree');
const { child, address } = await startServingHost(BIN, `D=${work}`, { stderr: 'ignore' });
const base = new URL(address).origin;
const token = new URLSearchParams(new URL(address).hash.slice(1)).get('token');

// The page's event stream: every progress packet goes to the waiter of its channel.
const listeners = new Map();
const events = await fetch(`${base}/ipc-events?token=${encodeURIComponent(token)}&page=${PAGE}`, { headers: { accept: 'text/event-stream' } });
void (async () => {
  let buffered = '';
  const decoder = new TextDecoder();
  try {
    for await (const piece of events.body) {
      buffered += decoder.decode(piece, { stream: true });
      let end;
      while ((end = buffered.indexOf('\n\n')) >= 0) {
        const block = buffered.slice(0, end);
        buffered = buffered.slice(end + 2);
        for (const line of block.split('\n')) {
          if (!line.startsWith('data:')) continue;
          const packet = JSON.parse(line.slice(5));
          listeners.get(packet.channel)?.(packet.message);
        }
      }
    }
  } catch {
    // The stream ends with the host.
  }
})();

let channel = 100;
async function grepThroughBridge(caseSensitive) {
  const start = performance.now();
  let first = null;
  let lines = 0;
  const id = ++channel;
  listeners.set(id, (message) => {
    if (first === null && message.files.length > 0) first = performance.now() - start;
    for (const file of message.files) lines += file.lines.length;
  });
  const response = await fetch(`${base}/ipc/fs_grep`, {
    method: 'POST',
    headers: { 'x-orveli-token': token, 'x-orveli-page': PAGE, origin: base, 'content-type': 'application/json' },
    body: JSON.stringify({ drive: 'D', path: ['tree'], needle: NEEDLE, caseSensitive, wholeWord: false, regex: false, filter: '', op: id, progress: id }),
  });
  if (!response.ok) throw new Error(await response.text());
  const summary = await response.json();
  const total = performance.now() - start;
  listeners.delete(id);
  return { first, total, lines: summary.lines };
}

function grep(flags) {
  return new Promise((done, fail) => {
    const start = performance.now();
    let first = null;
    let lines = 0;
    const tool = spawn('grep', [flags, NEEDLE, tree], { stdio: ['ignore', 'pipe', 'ignore'] });
    tool.stdout.on('data', (piece) => {
      first ??= performance.now() - start;
      for (const byte of piece) if (byte === 10) lines++;
    });
    tool.once('error', fail);
    tool.once('close', (code) => (code === 0 || code === 1 ? done({ first, total: performance.now() - start, lines }) : fail(new Error(`grep ${code}`))));
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`orveli ${BIN}, ${FILES} files, ${ROUNDS} round(s) after a warm-up, medians in milliseconds\n`);
console.log('| case | orveli first | orveli total | grep first | grep total | total ratio | lines (orveli / grep) |');
console.log('|---|---:|---:|---:|---:|---:|---|');
let failed = false;
for (const [name, caseSensitive, flags] of [
  ['case kept', true, '-rn'],
  ['case ignored', false, '-rni'],
]) {
  await grepThroughBridge(caseSensitive);
  await grep(flags);
  const mine = [];
  const theirs = [];
  for (let round = 0; round < ROUNDS; round++) {
    mine.push(await grepThroughBridge(caseSensitive));
    theirs.push(await grep(flags));
  }
  const pick = (runs, key) => median(runs.map((run) => run[key]));
  const ratio = pick(mine, 'total') / pick(theirs, 'total');
  if (ratio > 1.3 || pick(mine, 'first') > 500) failed = true;
  console.log(
    `| ${name} (grep ${flags}) | ${pick(mine, 'first').toFixed(0)} | ${pick(mine, 'total').toFixed(0)} | ${pick(theirs, 'first').toFixed(0)} | ${pick(theirs, 'total').toFixed(0)} | ${ratio.toFixed(2)} | ${mine[0].lines} / ${theirs[0].lines} |`,
  );
}
child.kill();
process.exit(failed ? 1 : 0);
