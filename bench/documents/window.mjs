// The open of a large file in the desktop window, beside the same open in browser mode, in
// one run:
//
//   node bench/documents/window.mjs [--bin build/orveli] [--rounds 5] [--size 24] [--no-browser]
//
// Makes a scratch drive D with --rounds + 1 copies of the generated source file
// (source-text.mjs), runs the window under Xvfb with window-open.js as its page script twice
// (with the bulk road, and with ORVELI_NO_BULK_ROAD=1, the scheme alone), then the browser
// mode's open (run.mjs --only open). Medians of the rounds after the first.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { hostBinary, option } from '../lib/host.mjs';
import { sourceText } from './source-text.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const BIN = hostBinary();
const ROUNDS = Number(option('--rounds', '5'));
const SIZE_MIB = Number(option('--size', '24'));
const BROWSER = !process.argv.includes('--no-browser');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const work = mkdtempSync(join(tmpdir(), 'orveli-bench-window-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const drive = join(work, 'drive');
execFileSync('mkdir', ['-p', drive, join(work, 'home')]);
const text = sourceText(Math.round(SIZE_MIB * 1024 * 1024));
for (let i = 0; i <= ROUNDS; i++) writeFileSync(join(drive, `big${i}.js`), text);
const script = join(work, 'window-open.js');
writeFileSync(script, readFileSync(join(HERE, 'window-open.js'), 'utf8').replace('__ROUNDS__', String(ROUNDS)));

function runWindow(bulk) {
  const home = join(work, 'home');
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    ORVELI_DRIVES: `C=/;D=${drive}`,
    ORVELI_PAGE_SCRIPT: script,
  };
  if (!bulk) env.ORVELI_NO_BULK_ROAD = '1';
  else delete env.ORVELI_NO_BULK_ROAD;
  rmSync(home, { recursive: true, force: true });
  const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24 -nolisten tcp', 'timeout', '600', BIN], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  return JSON.parse(out.toString().trim().split('\n').pop());
}

const rows = [];
const row = (label, result) => {
  const open = median(result.rounds.map((round) => round.open));
  const fetched = median(result.rounds.map((round) => round.fetch));
  rows.push(`| ${label} | ${open} ms | ${fetched} ms (${result.road}) | ${(open / fetched).toFixed(2)}× |`);
  return open;
};
const windowBulk = row('desktop window, bulk road', runWindow(true));
row('desktop window, scheme alone', runWindow(false));
let browserLine = '';
if (BROWSER) {
  const out = execFileSync('node', [join(HERE, 'run.mjs'), '--bin', BIN, '--only', 'open', '--rounds', String(ROUNDS + 1), '--size', String(SIZE_MIB)], { stdio: ['ignore', 'pipe', 'inherit'] }).toString();
  browserLine = out.split('\n').find((line) => line.includes('open to first painted frame')) ?? '';
}
console.log(`Load average ${loadavg().map((value) => value.toFixed(1)).join(' ')}; ${ROUNDS} rounds (medians), ${SIZE_MIB} MiB`);
console.log('| Open | to first painted frame | fetching the bytes | ratio |');
console.log('|---|---|---|---|');
for (const line of rows) console.log(line);
if (browserLine) {
  console.log(`browser mode (run.mjs): ${browserLine}`);
  const browserOpen = Number(/\| ([\d.]+) ms \|/.exec(browserLine)?.[1]);
  if (browserOpen) console.log(`desktop window (bulk road) / browser mode open: ${(windowBulk / browserOpen).toFixed(2)}`);
}
