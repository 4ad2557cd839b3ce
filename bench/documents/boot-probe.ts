// Stands in for the interface's boot module in the benchmark's build of the page: the same
// start, with the controller left on the window so that a round can put a text into a
// document without typing it.
import type { App } from '../../ui/workspace/app';
import { boot as realBoot } from '../../ui/workspace/boot';
import type { Feature } from '../../ui/workspace/features';

declare global {
  interface Window {
    __benchApp?: App | null;
  }
}

export async function boot(root: HTMLElement, features: readonly Feature[] = []): Promise<App | null> {
  const app = await realBoot(root, features);
  window.__benchApp = app;
  return app;
}
