// The generated source file the documents benchmarks open and save.

/**
 * A deterministic JavaScript text of exactly `size` bytes: ASCII with LF line endings, or with
 * `flavour` "crlf" CR LF line endings, or with "utf8" a comment in other scripts every 50 lines.
 */
export function sourceText(size, flavour = 'ascii') {
  const eol = flavour === 'crlf' ? '\r\n' : '\n';
  const lines = [];
  let length = 0;
  for (let i = 0; length < size; i++) {
    const line =
      flavour === 'utf8' && i % 50 === 0
        ? `// Größe ${i}: Übersicht — 表 ${i % 13} · ключ`
        : i % 7 === 0
          ? `// section ${i}: helpers for the ${i % 13} table`
          : `  const value${i} = compute(${i}, "item-${i % 97}") + ${i % 31}; // step`;
    lines.push(line);
    length += Buffer.byteLength(line) + eol.length;
  }
  // Cut to the size on a character's border and ended with a line break.
  const bytes = Buffer.from(lines.join(eol));
  let cut = size - eol.length;
  while (cut > 0 && (bytes[cut] & 0xc0) === 0x80) cut--;
  return Buffer.concat([bytes.subarray(0, cut), Buffer.alloc(size - eol.length - cut, 0x20), Buffer.from(eol)]);
}

