// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { watchEditorFont } from './font-watch';

describe('watchEditorFont', () => {
  it('tells of each skin applied until stopped, and of nothing else on the root', async () => {
    const changed = vi.fn();
    const stop = watchEditorFont(document, changed);
    document.documentElement.setAttribute('data-skin', 'harbor');
    await vi.waitFor(() => expect(changed).toHaveBeenCalledTimes(1));
    document.documentElement.setAttribute('lang', 'fr');
    document.documentElement.setAttribute('data-skin', 'classic');
    await vi.waitFor(() => expect(changed).toHaveBeenCalledTimes(2));
    stop();
    document.documentElement.setAttribute('data-skin', 'harbor');
    await new Promise((done) => setTimeout(done, 0));
    expect(changed).toHaveBeenCalledTimes(2);
  });
});
