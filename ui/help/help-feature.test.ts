// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../workspace/app';
import type { Feature } from '../workspace/features';
import { attachAssociations } from './assoc-feature';
import { attachHelp, type HelpFeature } from './help-feature';

let app: App;
let help: HelpFeature;

async function startApp(): Promise<App> {
  const root = document.createElement('div');
  root.id = 'app';
  document.body.append(root);
  help = attachHelp();
  const features: Feature[] = [help, attachAssociations()];
  app = new App(root, features);
  await app.start();
  return app;
}

const click = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('.overlay .btn')].find((b) => b.textContent === label)!.click();

beforeEach(() => {
  localStorage.clear();
  vi.stubGlobal('fetch', vi.fn(async () => ({ ok: true, status: 200, text: async () => JSON.stringify({ version: '9.0.0', url: 'https://example.com/get' }) })));
});
afterEach(() => {
  app?.stop();
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

describe('attached help and associations', () => {
  it('add the documentation and associations rows and the Help button', async () => {
    await startApp();
    expect(app.cmdById.get('guide')).toMatchObject({ title: 'Documentation', menu: 'Help', keys: ['Shift+F1'] });
    expect(app.cmdById.get('assoc')).toMatchObject({ title: 'File associations...', menu: 'Config' });
    document.querySelector<HTMLButtonElement>('.topbar .guide-btn')!.click();
    await vi.waitFor(() => expect(document.querySelector('.guide-dlg')).not.toBeNull());
  });

  it('start the update checker on the manifest address and stop it with the controller', async () => {
    await startApp();
    expect(help.checker!.manifestUrl).toBe(`${app.siteAddress}/update.json`);
    await vi.waitFor(() => expect(document.querySelector('.upd-dlg')).not.toBeNull());
    expect(fetch).toHaveBeenCalledWith(`${app.siteAddress}/update.json`, expect.anything());
    const checker = help.checker!;
    const stop = vi.spyOn(checker, 'stop');
    app.stop();
    expect(stop).toHaveBeenCalled();
    expect(help.checker).toBeNull();
  });

  it('open the download through the controller and say when that fails', async () => {
    await startApp();
    const openUrl = vi.spyOn(app, 'openUrl').mockRejectedValue(new Error('Cannot open it'));
    await vi.waitFor(() => expect(document.querySelector('.upd-dlg')).not.toBeNull());
    click('Download update');
    await vi.waitFor(() => expect(app.toastEl.textContent).toContain('Cannot open it'));
    expect(openUrl).toHaveBeenCalledWith('https://example.com/get');
  });

  it('put off a reminded version for the rest of the run', async () => {
    await startApp();
    await vi.waitFor(() => expect(document.querySelector('.upd-dlg')).not.toBeNull());
    click('Remind me later');
    await vi.waitFor(() => expect(help.checker!.dismissed.has('9.0.0')).toBe(true));
    await help.checker!.tick();
    expect(document.querySelector('.upd-dlg')).toBeNull();
  });
});
