// Page script of the window's bridge benchmark (run by run.sh through ORVELI_PAGE_SCRIPT):
// the round trip of a small synchronous command, and 8 MiB each way through the
// chunked write and the read. Requests are made exactly as the page's bridge makes them.
const MiB = 1024 * 1024;
const SIZE = 8 * MiB;
const post = (name, body, headers = {}) =>
  fetch(`/ipc/${name}`, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body });
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const round = (value, places = 3) => Number(value.toFixed(places));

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
const qz = (tag) =>
  encodeURIComponent(JSON.stringify({ drive: 'C', path: ['big.bin'], tag, append: false, last: true, mtime: Date.now() }));

async function timed(runs, once) {
  const times = [];
  for (let i = 0; i < runs + 2; i++) {
    const start = performance.now();
    await once(i);
    if (i >= 2) times.push(performance.now() - start);  // two warm-up runs
  }
  return times;
}
const rate = (ms) => round(SIZE / MiB / (median(ms) / 1000), 1);

// The transport alone: the body reaches the shell and is refused before any command runs.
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

return {
  roundTripMs: { median: round(median(perCall)), best: round(Math.min(...perCall)), worst: round(Math.max(...perCall)) },
  upload8MiB: { transportMiBps: rate(uploadOnly), fsWriteMiBps: rate(write), fsWriteMedianMs: round(median(write), 1) },
  download8MiB: { fsReadMiBps: rate(read), fsReadMedianMs: round(median(read), 1) },
};
