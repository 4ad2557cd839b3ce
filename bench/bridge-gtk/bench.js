// Page script of the window's bridge benchmark (run by run.sh through ORVELI_PAGE_SCRIPT):
// the round trip of a small synchronous command; 8 MiB each way over the custom scheme
// (requests made exactly as the page's bridge makes them there) and over the bulk road
// (window.__orveliBulk, as the page's bridge calls it for fs_read and fs_write); and 1 GiB
// each way over the bulk road: a read into one Uint8Array, and a write in 128 chunks of
// 8 MiB sent as NativeFS.writeChunks sends them (the next chunk on its way while the host
// writes the last; the last flushes and renames).
const MiB = 1024 * 1024;
const SIZE = 8 * MiB;
const BIG = 'big1g.bin';
const post = (name, body, headers = {}) =>
  fetch(`/ipc/${name}`, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body });
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const round = (value, places = 3) => Number(value.toFixed(places));
const bulk = window.__orveliBulk;

async function call(name, args) {
  const response = await post(name, JSON.stringify(args));
  if (!response.ok) throw new Error(`${name}: ${await response.text()}`);
  return response;
}

// Round trip: batches of 20 sequential calls, so that the timer's resolution does not matter.
const absArgs = { drive: 'C', path: ['bench', 'a.txt'] };
for (let i = 0; i < 200; i++) await (await call('fs_abs', absArgs)).json();
const perCall = [];
for (let batch = 0; batch < 100; batch++) {
  const start = performance.now();
  for (let i = 0; i < 20; i++) await (await call('fs_abs', absArgs)).json();
  perCall.push((performance.now() - start) / 20);
}

const data = new Uint8Array(SIZE);
for (let i = 0; i < SIZE; i += 4096) data[i] = i & 255;
const qz = (tag, path = ['big.bin'], append = false, last = true) =>
  encodeURIComponent(JSON.stringify({ drive: 'C', path, tag, append, last, mtime: Date.now() }));

async function timed(runs, once) {
  const times = [];
  for (let i = 0; i < runs + 2; i++) {
    const start = performance.now();
    await once(i);
    if (i >= 2) times.push(performance.now() - start);  // two warm-up runs
  }
  return times;
}
const rate = (ms, size = SIZE) => round(size / MiB / (median(ms) / 1000), 1);

// The scheme: the transport alone (the body reaches the shell and is refused before any
// command runs), a whole write (chunk, flush, rename) and a read.
const uploadOnly = await timed(10, async () => {
  const response = await fetch('/ipc/bench_no_such_command', { method: 'POST', headers: { 'content-type': 'application/octet-stream' }, body: data });
  await response.text();
});
const write = await timed(10, async (i) => {
  const response = await fetch('/ipc/fs_write', { method: 'POST', headers: { 'content-type': 'application/octet-stream', 'x-qz': qz(`bench${i}`) }, body: data });
  if (!response.ok) throw new Error(`fs_write: ${await response.text()}`);
  await response.text();
});
let readBytes = 0;
const read = await timed(10, async () => {
  const response = await call('fs_read', { drive: 'C', path: ['big.bin'], limit: null });
  readBytes = (await response.arrayBuffer()).byteLength;
});
if (readBytes !== SIZE) throw new Error(`fs_read gave ${readBytes} bytes`);

const result = {
  roundTripMs: { median: round(median(perCall)), best: round(Math.min(...perCall)), worst: round(Math.max(...perCall)) },
  scheme: {
    upload8MiB: { transportMiBps: rate(uploadOnly), fsWriteMiBps: rate(write), fsWriteMedianMs: round(median(write), 1) },
    download8MiB: { fsReadMiBps: rate(read), fsReadMedianMs: round(median(read), 1) },
  },
};
if (typeof bulk !== 'function') return { ...result, bulk: 'absent' };

// The bulk road: one chunk that is not the last (the bytes land in the partial file, as
// every chunk of a save but the last), a whole write of one chunk, and a read.
const bulkChunk = await timed(10, async (i) => {
  await bulk('fs_write', '', qz(`chunk${i}`, ['chunk.bin'], false, false), data);
});
for (let i = 0; i < 12; i++) await call('fs_abort_write', { drive: 'C', path: ['chunk.bin'], tag: `chunk${i}` });
const bulkWrite = await timed(10, async (i) => {
  await bulk('fs_write', '', qz(`whole${i}`), data);
});
let bulkBytes = 0;
const bulkRead = await timed(10, async () => {
  bulkBytes = (await bulk('fs_read', JSON.stringify({ drive: 'C', path: ['big.bin'], limit: null }), '')).length;
});
if (bulkBytes !== SIZE) throw new Error(`fs_read over the bulk road gave ${bulkBytes} bytes`);
result.bulk = {
  upload8MiB: { chunkMiBps: rate(bulkChunk), chunkMedianMs: round(median(bulkChunk), 1), fsWriteMiBps: rate(bulkWrite), fsWriteMedianMs: round(median(bulkWrite), 1) },
  download8MiB: { fsReadMiBps: rate(bulkRead), fsReadMedianMs: round(median(bulkRead), 1) },
};

// 1 GiB each way, once (run.sh times cat and cp + sync beside it).
const stat = await (await call('fs_stat', { drive: 'C', path: [BIG] })).json();
if (stat) {
  let start = performance.now();
  const whole = await bulk('fs_read', JSON.stringify({ drive: 'C', path: [BIG], limit: null }), '');
  const readMs = performance.now() - start;
  if (whole.length !== stat.size) throw new Error(`the 1 GiB read gave ${whole.length} bytes`);
  const chunks = Math.ceil(stat.size / SIZE);
  start = performance.now();
  const sent = [];
  for (let i = 0; i < chunks; i++) {
    const last = i === chunks - 1;
    sent.push(bulk('fs_write', '', qz('gib', ['copy1g.bin'], i > 0, last), whole.subarray(i * SIZE, (i + 1) * SIZE)));
    if (sent.length === 2) await sent.shift();
  }
  await Promise.all(sent);
  const writeMs = performance.now() - start;
  result.bulk.gib = { bytes: stat.size, readMs: round(readMs, 0), writeMs: round(writeMs, 0) };
}
return result;
