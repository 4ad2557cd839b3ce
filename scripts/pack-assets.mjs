// Packs dist/ into one file that the host embeds in its executable: every file
// gzip-compressed, keyed by its path relative to the start page.
//
// Layout (little-endian): "ORVP" u32 count, then per file:
//   u16 path length, path bytes (UTF-8, "/" separators), u32 raw size, u32 gzip size, gzip bytes.
// The output is rewritten only when its content changes, so an unchanged front end
// does not relink the host.
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const [source, target] = process.argv.slice(2);
if (!source || !target) {
  console.error('usage: node scripts/pack-assets.mjs <dist folder> <pack file>');
  process.exit(2);
}
if (!existsSync(join(source, 'index.html'))) {
  console.error(`${source} has no index.html: build the front end first (npm run build)`);
  process.exit(1);
}

function walk(folder) {
  return readdirSync(folder)
    .sort()
    .flatMap((name) => {
      const full = join(folder, name);
      return statSync(full).isDirectory() ? walk(full) : [full];
    });
}

const parts = [];
const files = walk(source);
const head = Buffer.alloc(8);
head.write('ORVP', 0, 'ascii');
head.writeUInt32LE(files.length, 4);
parts.push(head);
for (const file of files) {
  const key = Buffer.from(relative(source, file).split(sep).join('/'), 'utf8');
  const raw = readFileSync(file);
  // mtime 0 in the gzip header keeps the pack identical for identical input.
  const packed = gzipSync(raw, { level: 9 });
  packed.writeUInt32LE(0, 4);
  const meta = Buffer.alloc(2 + key.length + 8);
  meta.writeUInt16LE(key.length, 0);
  key.copy(meta, 2);
  meta.writeUInt32LE(raw.length, 2 + key.length);
  meta.writeUInt32LE(packed.length, 6 + key.length);
  parts.push(meta, packed);
}
const pack = Buffer.concat(parts);
if (!existsSync(target) || !readFileSync(target).equals(pack)) writeFileSync(target, pack);
