// Main-thread time per key press, read from a Chromium trace. For each key the window runs from
// the start of the task that dispatched its keydown to the end of the later of two tasks: the
// one that stamped "frame-drawn" (the message after the next frame) and the one that dispatched
// its keyup. The figure is the sum of the renderer main thread's top-level tasks inside that
// window, so the idle wait for the display's next frame is not counted, while everything the
// page did for the key (handlers, timers, frame callbacks, style, layout, paint) is.

const TASK_NAMES = new Set(['ThreadControllerImpl::RunTask', 'RunTask']);

/** Per-key main-thread time in ms: `wall` (elapsed) and `cpu` (the thread's own CPU time). */
export function keyCosts(traceJson) {
  const events = (typeof traceJson === 'string' ? JSON.parse(traceJson) : traceJson).traceEvents;
  const isKey = (e, type) => e.name === 'EventDispatch' && e.args?.data?.type === type;
  const firstKey = events.find((e) => isKey(e, 'keydown'));
  if (!firstKey) return [];
  const onMain = (e) => e.pid === firstKey.pid && e.tid === firstKey.tid;
  const tasks = events.filter((e) => onMain(e) && e.ph === 'X' && TASK_NAMES.has(e.name) && e.dur !== undefined).sort((a, b) => a.ts - b.ts);
  // The top-level task holding a point in time (tasks do not nest at the top level).
  const taskAt = (ts) => {
    let lo = 0;
    let hi = tasks.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (tasks[mid].ts <= ts) lo = mid;
      else hi = mid - 1;
    }
    const t = tasks[lo];
    return t && t.ts <= ts && ts <= t.ts + t.dur ? lo : -1;
  };
  const marks = (pred) => events.filter((e) => onMain(e) && pred(e)).map((e) => e.ts).sort((a, b) => a - b);
  const downs = marks((e) => isKey(e, 'keydown'));
  const ups = marks((e) => isKey(e, 'keyup'));
  const drawn = marks((e) => e.name === 'TimeStamp' && e.args?.data?.message === 'frame-drawn');
  const firstAfter = (list, ts) => list.find((x) => x > ts);
  const out = [];
  for (let k = 0; k < downs.length; k++) {
    const next = downs[k + 1] ?? Infinity;
    const up = firstAfter(ups, downs[k]);
    const frame = firstAfter(drawn, downs[k]);
    if (frame === undefined || frame > next) continue; // the key's frame is missing from the trace
    const first = taskAt(downs[k]);
    const lastUp = up !== undefined && up < next ? taskAt(up) : -1;
    const last = Math.max(taskAt(frame), lastUp);
    if (first < 0 || last < first) continue;
    let wall = 0;
    let cpu = 0;
    for (let i = first; i <= last; i++) {
      wall += tasks[i].dur;
      cpu += tasks[i].tdur ?? tasks[i].dur;
    }
    out.push({ wall: wall / 1000, cpu: cpu / 1000 });
  }
  return out;
}
