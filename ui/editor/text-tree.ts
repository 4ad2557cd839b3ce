// The document's text as a balanced tree of chunks. Every node knows its length and the number
// of line breaks (LF) under it, so an edit, a slice, a line's start and an offset's line each
// walk one path from the root: their cost grows with the tree's height, not with the text.
// All leaves lie at the same depth; an edit rebuilds the leaves it touches and splits or merges
// the nodes on its path.
//
// A leaf may hold bytes that are all ASCII (one byte, one character), as a reader got them: they
// are decoded the first time the leaf is read, so a file can be shown before all of it is text.

/** A decoded part of a text, or bytes that are all below 0x80 (no CR LF among them). */
export type TextPart = string | Uint8Array;

interface Leaf {
  leaf: true;
  src: TextPart;
  length: number;
  breaks: number;
  // Where each LF of the leaf lies, once a line start was looked up in it.
  lf: Int32Array | null;
}

interface Branch {
  leaf: false;
  kids: Node[];
  length: number;
  breaks: number;
}

type Node = Leaf | Branch;

// Leaf sizes in code units: a leaf is cut when it grows beyond LEAF_MAX, leaves are built
// LEAF_TARGET long, and one shorter than LEAF_MIN is joined to a neighbour where both fit.
const LEAF_MAX = 2048;
const LEAF_TARGET = 1024;
const LEAF_MIN = 256;
// Children per branch.
const KIDS_MAX = 32;
const KIDS_MIN = 8;
// Above this many nodes an array is rebuilt rather than spliced with spread arguments.
const SPLICE_LIMIT = 4096;

const LF = 10;
const ascii = new TextDecoder('utf-8');

/** Number of LF characters in `part`. */
export function countBreaks(part: TextPart, from = 0, to = part.length): number {
  let n = 0;
  if (typeof part === 'string') {
    for (let i = part.indexOf('\n', from); i !== -1 && i < to; i = part.indexOf('\n', i + 1)) n++;
  } else {
    for (let i = part.indexOf(LF, from); i !== -1 && i < to; i = part.indexOf(LF, i + 1)) n++;
  }
  return n;
}

// Where each LF of `leaf` lies, found once.
function breaksOf(leaf: Leaf): Int32Array {
  if (leaf.lf) return leaf.lf;
  const lf = new Int32Array(leaf.breaks);
  const src = leaf.src;
  let at = -1;
  if (typeof src === 'string') for (let k = 0; k < lf.length; k++) lf[k] = at = src.indexOf('\n', at + 1);
  else for (let k = 0; k < lf.length; k++) lf[k] = at = src.indexOf(LF, at + 1);
  leaf.lf = lf;
  return lf;
}

function textOf(leaf: Leaf): string {
  if (typeof leaf.src !== 'string') leaf.src = ascii.decode(leaf.src);
  return leaf.src;
}

function makeLeaf(src: TextPart): Leaf {
  return { leaf: true, src, length: src.length, breaks: countBreaks(src), lf: null };
}

function makeBranch(kids: Node[]): Branch {
  const b: Branch = { leaf: false, kids, length: 0, breaks: 0 };
  measure(b);
  return b;
}

function measure(b: Branch): void {
  let length = 0;
  let breaks = 0;
  for (const k of b.kids) {
    length += k.length;
    breaks += k.breaks;
  }
  b.length = length;
  b.breaks = breaks;
}

// Leaves holding `part`, LEAF_TARGET long (none for an empty part).
function leavesOf(part: TextPart, out: Leaf[] = []): Leaf[] {
  if (part.length <= LEAF_MAX) {
    if (part.length > 0) out.push(makeLeaf(part));
    return out;
  }
  for (let at = 0; at < part.length; at += LEAF_TARGET) {
    const end = Math.min(part.length, at + LEAF_TARGET);
    out.push(makeLeaf(typeof part === 'string' ? part.slice(at, end) : part.subarray(at, end)));
  }
  return out;
}

// Groups nodes of one height into branches of at most KIDS_MAX, as evenly as they go.
function group(nodes: Node[]): Branch[] {
  const count = Math.ceil(nodes.length / KIDS_MAX);
  const out: Branch[] = [];
  for (let g = 0; g < count; g++) out.push(makeBranch(nodes.slice(Math.floor((g * nodes.length) / count), Math.floor(((g + 1) * nodes.length) / count))));
  return out;
}

// One root over nodes of one height.
function rootOver(nodes: Node[]): Node {
  if (nodes.length === 0) return makeLeaf('');
  while (nodes.length > 1) nodes = group(nodes);
  return nodes[0]!;
}

// Replaces `count` items of `list` at `at` by `items`.
function spliceIn<T>(list: T[], at: number, count: number, items: T[]): T[] {
  if (items.length <= SPLICE_LIMIT) {
    list.splice(at, count, ...items);
    return list;
  }
  return list.slice(0, at).concat(items, list.slice(at + count));
}

// Joins too small neighbours among `kids[from..to]` (all of one height).
function mend(kids: Node[], from: number, to: number): void {
  let i = Math.max(0, from - 1);
  let end = Math.min(kids.length - 1, to + 1);
  while (i < end && i < kids.length - 1) {
    const a = kids[i]!;
    const b = kids[i + 1]!;
    if (a.leaf && b.leaf) {
      if ((a.length < LEAF_MIN || b.length < LEAF_MIN) && a.length + b.length <= LEAF_MAX) {
        kids[i] = makeLeaf(textOf(a) + textOf(b));
        kids.splice(i + 1, 1);
        end--;
        continue;
      }
    } else if (!a.leaf && !b.leaf && (a.kids.length < KIDS_MIN || b.kids.length < KIDS_MIN)) {
      const seam = a.kids.length;
      const all = a.kids.concat(b.kids);
      mend(all, seam - 1, seam);
      if (all.length <= KIDS_MAX) {
        kids[i] = makeBranch(all);
        kids.splice(i + 1, 1);
        end--;
        continue;
      }
      const half = all.length >> 1;
      kids[i] = makeBranch(all.slice(0, half));
      kids[i + 1] = makeBranch(all.slice(half));
    }
    i++;
  }
}

// Replaces `from`..`to` of `node` (offsets within it) by `insert`; answers the nodes, of the
// node's height, that stand in its place (none when it became empty).
function edit(node: Node, from: number, to: number, insert: string): Node[] {
  if (node.leaf) {
    const text = textOf(node);
    const next = text.slice(0, from) + insert + text.slice(to);
    if (next.length <= LEAF_MAX) {
      if (next.length === 0) return [];
      node.src = next;
      node.length = next.length;
      node.breaks = countBreaks(next);
      node.lf = null;
      return [node];
    }
    return leavesOf(next);
  }
  const kids = node.kids;
  // The kid that holds `from` (the one ending there, so that typing extends a leaf), and the
  // one that holds `to`.
  let i = 0;
  let base = 0;
  while (i < kids.length - 1 && from > base + kids[i]!.length) base += kids[i++]!.length;
  let j = i;
  let baseJ = base;
  while (j < kids.length - 1 && to > baseJ + kids[j]!.length) baseJ += kids[j++]!.length;
  let made: Node[];
  if (i === j) made = edit(kids[i]!, from - base, to - base, insert);
  else {
    const left = edit(kids[i]!, from - base, kids[i]!.length, insert);
    const right = edit(kids[j]!, 0, to - baseJ, '');
    made = left.concat(right);
  }
  node.kids = spliceIn(kids, i, j - i + 1, made);
  mend(node.kids, i, i + made.length - 1);
  if (node.kids.length === 0) return [];
  if (node.kids.length > KIDS_MAX) return group(node.kids);
  measure(node);
  return [node];
}

/** A text held as a balanced tree of chunks with their line-break counts. */
export class TextTree {
  private root: Node;

  constructor(text = '') {
    this.root = rootOver(leavesOf(text));
  }

  /** A tree of the parts in order (the parts are taken over; bytes are decoded when read). */
  static fromParts(parts: Iterable<TextPart>): TextTree {
    const leaves: Leaf[] = [];
    let pending = '';
    for (const part of parts) {
      // Small decoded parts are gathered, so that no leaf is tiny.
      if (typeof part === 'string' && pending.length + part.length <= LEAF_MAX) {
        pending += part;
        continue;
      }
      if (pending) leavesOf(pending, leaves);
      pending = '';
      leavesOf(part, leaves);
    }
    if (pending) leavesOf(pending, leaves);
    const tree = new TextTree();
    tree.root = rootOver(leaves);
    return tree;
  }

  /** Length in code units. */
  get length(): number {
    return this.root.length;
  }

  /** Number of LF characters. */
  get breaks(): number {
    return this.root.breaks;
  }

  /** Replaces `from`..`to` (clamped) by `insert`. */
  replace(from: number, to: number, insert: string): void {
    const a = clampTo(from, this.root.length);
    const b = Math.max(a, clampTo(to, this.root.length));
    if (a === b && insert === '') return;
    let made = edit(this.root, a, b, insert);
    if (made.length === 0) made = [makeLeaf('')];
    let root = rootOver(made);
    while (!root.leaf && root.kids.length === 1) root = root.kids[0]!;
    this.root = root;
  }

  /** Code units `from`..`to`, as `String.prototype.slice` with offsets inside the text. */
  slice(from: number, to: number): string {
    const a = clampTo(from, this.root.length);
    const b = Math.max(a, clampTo(to, this.root.length));
    if (a === b) return '';
    const out: string[] = [];
    this.eachChunk(a, b, (text) => void out.push(text));
    return out.length === 1 ? out[0]! : out.join('');
  }

  /**
   * Calls `visit` with the text of `from`..`to` chunk by chunk, in order, and the offset of
   * each; a `visit` that answers false stops the walk.
   */
  eachChunk(from: number, to: number, visit: (text: string, at: number) => boolean | void): void {
    const walk = (node: Node, base: number): boolean => {
      if (node.leaf) {
        const text = textOf(node);
        const a = Math.max(0, from - base);
        const b = Math.min(node.length, to - base);
        return visit(a === 0 && b === node.length ? text : text.slice(a, b), base + a) !== false;
      }
      for (const kid of node.kids) {
        const end = base + kid.length;
        if (end > from && base < to && !walk(kid, base)) return false;
        if (end >= to) break;
        base = end;
      }
      return true;
    };
    if (from < to) walk(this.root, 0);
  }

  /** The chunks of `from`..`to` backwards (last first), with the offset of each; as `eachChunk`. */
  eachChunkBack(from: number, to: number, visit: (text: string, at: number) => boolean | void): void {
    const walk = (node: Node, end: number): boolean => {
      const base = end - node.length;
      if (node.leaf) {
        const text = textOf(node);
        const a = Math.max(0, from - base);
        const b = Math.min(node.length, to - base);
        return visit(a === 0 && b === node.length ? text : text.slice(a, b), base + a) !== false;
      }
      for (let k = node.kids.length - 1; k >= 0; k--) {
        const kid = node.kids[k]!;
        const start = end - kid.length;
        if (start < to && end > from && !walk(kid, end)) return false;
        if (start <= from) break;
        end = start;
      }
      return true;
    };
    if (from < to) walk(this.root, this.root.length);
  }

  /** Number of LF characters before `offset` (clamped): the 0-based line holding it. */
  lineAt(offset: number): number {
    let p = clampTo(offset, this.root.length);
    let node = this.root;
    let line = 0;
    while (!node.leaf) {
      const kids = node.kids;
      let k = 0;
      while (k < kids.length - 1 && p >= kids[k]!.length) {
        p -= kids[k]!.length;
        line += kids[k++]!.breaks;
      }
      node = kids[k]!;
    }
    return line + countBreaks(node.src, 0, p);
  }

  /** Offset at which 0-based `line` starts (clamped to the lines there are). */
  lineStart(line: number): number {
    let k = Math.min(Math.trunc(line), this.root.breaks);
    if (!(k > 0)) return 0;
    // The k-th LF (1-based) ends the line before.
    let node = this.root;
    let offset = 0;
    while (!node.leaf) {
      const kids = node.kids;
      let i = 0;
      while (i < kids.length - 1 && k > kids[i]!.breaks) {
        k -= kids[i]!.breaks;
        offset += kids[i++]!.length;
      }
      node = kids[i]!;
    }
    return offset + breaksOf(node)[k - 1]! + 1;
  }

  /** First place of `needle` at or after `from`, or -1; a match may span chunks. */
  indexOf(needle: string, from = 0): number {
    if (needle === '') return Math.min(Math.max(0, from), this.root.length);
    let found = -1;
    // The end of the chunks before, which a match may begin in.
    let carry = '';
    this.eachChunk(Math.max(0, from), this.root.length, (text, at) => {
      const hay = carry + text;
      const i = hay.indexOf(needle);
      if (i !== -1) {
        found = at - carry.length + i;
        return false;
      }
      carry = hay.slice(Math.max(0, hay.length - needle.length + 1));
      return true;
    });
    return found;
  }

  /**
   * The text as its chunks in order, each a string or ASCII bytes. The chunks are never
   * changed in place (an edit makes new ones), so the list stays the text of this moment.
   */
  parts(): TextPart[] {
    const out: TextPart[] = [];
    const walk = (node: Node): void => {
      if (node.leaf) {
        if (node.length > 0) out.push(node.src);
      } else for (const kid of node.kids) walk(kid);
    };
    walk(this.root);
    return out;
  }

  /** The whole text as one string. */
  toString(): string {
    return this.slice(0, this.root.length);
  }

  /** Height of the tree (a leaf alone is 0); for tests of its balance. */
  get height(): number {
    let h = 0;
    for (let n = this.root; !n.leaf; n = n.kids[0]!) h++;
    return h;
  }
}

function clampTo(n: number, max: number): number {
  return n > 0 ? (n < max ? Math.trunc(n) : max) : 0;
}
