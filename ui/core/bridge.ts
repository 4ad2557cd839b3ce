// The front end's one door to the host: presence, named commands, progress channels,
// the cached native information, operation numbers and cancellable calls.
//
// Transport. Before any page script runs, the shell defines `window.__ORVELI_HOST__`
// (served as host.js by whichever shell carries the page). Every command is one
// `POST <base>/ipc/<name>`; success is 200 with JSON (or raw bytes), failure is 400
// with the user-facing sentence as plain text. Progress messages arrive as
// `{channel, message}` either through an event stream (HTTP shell) or by the shell
// calling `window.__orveliDispatch` (desktop window).

/** One drive of the native information. */
export interface Drive {
  id: string;
  root: string;
  label: string;
  kind: 'removable' | 'fixed' | 'network' | 'cdrom' | 'ram';
}

/** A path address: a drive letter and the names below its root. */
export interface Home {
  drive: string;
  path: string[];
}

/** One file or folder as the host reports it. */
export interface Entry {
  name: string;
  isDir: boolean;
  size: number;
  mtime: number;
  hidden: boolean;
  link?: true;
  /**
   * Which file this is and when its content or record last changed, as the system tells it
   * (no program can set it back); `fs_stat` and the write's answer give it, where the system can.
   * Sent back with a write that keeps ranges of the file, it proves the file is still the one
   * the page knows.
   */
  id?: string;
}

/** The native information record answered by `fs_info`. */
export interface Info {
  platform: string;
  drives: Drive[];
  home: Home | null;
  user: string;
  sep: string;
  version: string;
}

/** What the shell announces about itself before the page's scripts run. */
export interface HostPresence {
  /** Base address of the command transport, without a trailing slash ("" for the page's own origin). */
  base: string;
  /** Session token of the HTTP shell; absent in the desktop window. */
  token?: string;
  /** How progress messages arrive: an event stream, or calls of `__orveliDispatch`. */
  events: 'stream' | 'script';
}

/**
 * The desktop window's bulk road, present when its page extension is loaded: a command and
 * its raw body travel as one message, the answer's bytes in one piece (a Uint8Array), a JSON
 * answer as its text; a refusal or failure rejects with the host's sentence.
 */
type BulkRoad = (name: string, args: string, qz: string, body?: Uint8Array | ArrayBuffer) => Promise<Uint8Array | string>;

declare global {
  interface Window {
    __ORVELI_HOST__?: HostPresence;
    __orveliBulk?: BulkRoad;
    __orveliDispatch?: (packet: { channel: number; message: unknown }) => void;
    /** Set by the controller: what a close request of the desktop window does. */
    __orveliCloseRequest?: () => void;
    /** A close request came while the page's first frame held typed text; the controller takes it up. */
    __orveliCloseWaiting?: boolean;
  }
}

/** Options of one `invoke`. */
export interface InvokeOptions {
  /** Extra request headers (the chunked write carries its arguments in "x-qz"). */
  headers?: Record<string, string>;
  /**
   * A raw request body; when given, the arguments travel in the headers only. A Blob (or a
   * slice of one) is sent from the browser's own store without a copy through the page.
   */
  body?: Uint8Array | Blob;
}

const CHANNELS = new Map<number, Channel>();
let nextChannelId = 1;
let eventStream: EventSource | null = null;

// This page's name towards the host: an HTTP shell sends the progress of this page's
// commands to this page's event stream alone (another tab numbers its channels the same).
const PAGE_ID = makePageId();

function makePageId(): string {
  const bytes = new Uint8Array(16);
  if (typeof crypto !== 'undefined' && typeof crypto.getRandomValues === 'function') crypto.getRandomValues(bytes);
  else for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

function host(): HostPresence | undefined {
  return typeof window === 'undefined' ? undefined : window.__ORVELI_HOST__;
}

/** True exactly when the shell's command bridge is present in the page. */
export function isNative(): boolean {
  return host() !== undefined;
}

/** Hands one progress packet to its channel; unknown channels are ignored. */
function dispatch(packet: { channel: number; message: unknown }): void {
  CHANNELS.get(packet.channel)?.deliver(packet.message);
}

// Progress delivery is set up lazily, the first time a channel is made, so that a page
// that never runs a long operation never holds an event stream open.
function ensureEventDelivery(): void {
  const presence = host();
  if (!presence) return;
  window.__orveliDispatch = dispatch;
  if (presence.events === 'stream' && eventStream === null && typeof EventSource !== 'undefined') {
    const token = presence.token ? `token=${encodeURIComponent(presence.token)}&` : '';
    eventStream = new EventSource(`${presence.base}/ipc-events?${token}page=${PAGE_ID}`);
    eventStream.onmessage = (event: MessageEvent<string>) => {
      try {
        dispatch(JSON.parse(event.data) as { channel: number; message: unknown });
      } catch {
        // A malformed packet cannot be routed; the channel simply misses it.
      }
    };
  }
}

/**
 * A one-way progress channel from a running command. Pass it as the `progress` argument;
 * every message the command sends reaches `onmessage`, in the order sent.
 */
export class Channel<T = unknown> {
  readonly id: number;
  onmessage: ((message: T) => void) | null = null;

  constructor(onmessage?: (message: T) => void) {
    this.id = nextChannelId++;
    if (onmessage) this.onmessage = onmessage;
    ensureEventDelivery();
    CHANNELS.set(this.id, this as Channel<unknown>);
  }

  /** Stops delivery to this channel. */
  close(): void {
    CHANNELS.delete(this.id);
  }

  /** @internal called by the dispatcher. */
  deliver(message: unknown): void {
    this.onmessage?.(message as T);
  }

  /** Channels cross the bridge as their number. */
  toJSON(): number {
    return this.id;
  }
}

// The size of the pieces `invokePieces` hands on from a bulk answer.
const BULK_PIECE = 1024 * 1024;

// The commands whose bytes are large enough to take the bulk road where there is one.
const BULK_COMMANDS = new Set(['fs_read', 'fs_write']);

function bulkRoadFor(name: string): BulkRoad | null {
  const road = typeof window === 'undefined' ? undefined : window.__orveliBulk;
  return typeof road === 'function' && BULK_COMMANDS.has(name) ? road : null;
}

/**
 * True when the chunks of one `fs_write` may be sent before the one ahead of them is answered:
 * the bulk road hands them to the host in the order sent, one at a time, so the next chunk
 * travels while the host writes the last.
 */
export function writeChunksOverlap(): boolean {
  return bulkRoadFor('fs_write') !== null;
}

// A command over the bulk road: the answer as `invoke` gives it.
async function bulkCall(road: BulkRoad, name: string, args: Record<string, unknown>, options: InvokeOptions): Promise<unknown> {
  const qz = options.headers?.['x-qz'] ?? '';
  let body: Uint8Array | ArrayBuffer | undefined;
  if (options.body) body = options.body instanceof Blob ? await options.body.arrayBuffer() : options.body;
  let answer: Uint8Array | string;
  try {
    answer = await road(name, options.body ? '' : JSON.stringify(args), qz, body);
  } catch (failure) {
    throw typeof failure === 'string' ? failure : `Cannot reach the host: ${failure instanceof Error ? failure.message : String(failure)}`;
  }
  return typeof answer === 'string' ? JSON.parse(answer) : answer;
}

// Sends a native command and answers the host's reply once it says the command succeeded;
// a refusal or failure is rejected with the host's text as it is.
async function request(name: string, args: Record<string, unknown>, options: InvokeOptions): Promise<Response> {
  const presence = host();
  if (!presence) throw new Error('The host is not available');
  const headers: Record<string, string> = { ...options.headers };
  if (presence.token) headers['x-orveli-token'] = presence.token;
  if (presence.events === 'stream') headers['x-orveli-page'] = PAGE_ID;
  let body: BodyInit;
  if (options.body) {
    headers['content-type'] = 'application/octet-stream';
    // Chromium hands a typed-array body to its network side on the page's own thread at a few
    // MB a second (a 5 MiB body held the page for 0.4 to 1.3 s), while a Blob of the same bytes
    // is made in tens of milliseconds and travels off the page's thread. The desktop window's
    // scheme handler cannot take a Blob body at all (the window's engine fails on it), so
    // there a Blob travels as its bytes.
    if (presence.events === 'stream') body = options.body instanceof Blob ? options.body : new Blob([options.body as Uint8Array<ArrayBuffer>]);
    else body = options.body instanceof Blob ? await options.body.arrayBuffer() : (options.body as Uint8Array<ArrayBuffer>);
  } else {
    headers['content-type'] = 'application/json';
    body = JSON.stringify(args);
  }
  let response: Response;
  try {
    response = await fetch(`${presence.base}/ipc/${encodeURIComponent(name)}`, { method: 'POST', headers, body });
  } catch (error) {
    throw `Cannot reach the host: ${error instanceof Error ? error.message : String(error)}`;
  }
  if (!response.ok) {
    const text = await response.text();
    throw text || `The host answered with status ${response.status}`;
  }
  return response;
}

/**
 * Calls a native command. Resolves with its result (JSON, or the raw bytes of a binary
 * answer) and rejects with the host's failure text as it is.
 */
export async function invoke<T = unknown>(
  name: string,
  args: Record<string, unknown> = {},
  options: InvokeOptions = {},
): Promise<T> {
  const road = bulkRoadFor(name);
  if (road) return (await bulkCall(road, name, args, options)) as T;
  const response = await request(name, args, options);
  const type = response.headers.get('content-type') ?? '';
  if (type.startsWith('application/octet-stream')) {
    // A long answer is sent as it is read; a failure on the way can only cut it short.
    try {
      return new Uint8Array(await response.arrayBuffer()) as T;
    } catch {
      throw `The host's answer to ${name} broke off`;
    }
  }
  return (await response.json()) as T;
}

/**
 * Calls a native command whose answer is raw bytes and hands them to `onPiece` piece by
 * piece as they arrive, so the page can work on the first while the rest is on its way.
 * Resolves once the last piece has been handed on; fails as `invoke` does.
 */
export async function invokePieces(name: string, args: Record<string, unknown>, onPiece: (piece: Uint8Array) => void): Promise<void> {
  const road = bulkRoadFor(name);
  if (road) {
    // The bytes come whole, at memory speed; they are handed on in views of the pieces the
    // other roads deliver, so the reader works on them the same way (no bytes are copied).
    const bytes = (await bulkCall(road, name, args, {})) as Uint8Array;
    for (let at = 0; at < bytes.length; at += BULK_PIECE) onPiece(bytes.subarray(at, at + BULK_PIECE));
    return;
  }
  const response = await request(name, args, {});
  const reader = response.body?.getReader();
  try {
    if (!reader) {
      onPiece(new Uint8Array(await response.arrayBuffer()));
      return;
    }
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      onPiece(value);
    }
  } catch {
    throw `The host's answer to ${name} broke off`;
  }
}

let infoCache: Info | null = null;

/** Calls `fs_info`, caches the answer and resolves with it; a failure keeps the old cache. */
export async function loadNativeInfo(): Promise<Info> {
  const info = await invoke<Info>('fs_info');
  infoCache = info;
  return info;
}

/** The cached native information, or null before the first successful load. */
export function nativeInfo(): Info | null {
  return infoCache;
}

const OP_WRAP = 2_000_000_000;
let opCounter = Math.floor(Math.random() * 1_000_000);

/** Hands out the next operation number (wrapping at two thousand million). */
export function newOp(): number {
  opCounter = (opCounter + 1) % OP_WRAP;
  return opCounter;
}

const CANCEL_POLL_MS = 100;

/**
 * Waits for a running call. While it runs, asks `cancelled` every 100 ms; the first time
 * it answers true, sends `fs_cancel` for `op` without waiting and stops asking.
 */
export async function cancellable<T>(op: number, cancelled: (() => boolean) | undefined | null, running: Promise<T>): Promise<T> {
  if (!cancelled) return running;
  const timer = setInterval(() => {
    if (!cancelled()) return;
    clearInterval(timer);
    invoke('fs_cancel', { op }).catch(() => undefined);
  }, CANCEL_POLL_MS);
  try {
    return await running;
  } finally {
    clearInterval(timer);
  }
}

/** Test hook: forget the cached information and restart the operation counter. */
export function resetBridgeForTests(counterStart = 0): void {
  infoCache = null;
  opCounter = counterStart;
  CHANNELS.clear();
  eventStream?.close();
  eventStream = null;
}
