// A task of its own right after the current one, for work that must let the page's waiting
// input and frames run first. A message task, unlike a chain of zero-delay timers, is not held
// back (4 ms each after a few nested calls).

/** Runs `run` in a new task; `view` is the window whose task queue it joins. */
export function runInNextTask(run: () => void, view: { MessageChannel?: typeof MessageChannel } | null = globalThis): void {
  const Channel = view?.MessageChannel ?? globalThis.MessageChannel;
  if (!Channel) {
    setTimeout(run, 0);
    return;
  }
  const channel = new Channel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    run();
  };
  channel.port2.postMessage(null);
}

/** Resolves in a new task. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => runInNextTask(resolve));
}
