// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { readSetting, writeSetting } from '../core/settings';
import { skinCatalogue } from './skin-catalogue';
import { confineSkinCss, customSkinId, NEEDS_VARS } from './skin-import';
import {
  allSkins, applySkin, currentSkin, deleteCustomSkin, findSkin, importSkin, isCustomSkin, loadSkinState, selectSkin,
} from './skins';

const house = skinCatalogue[0];
const rootVar = (name: string) => document.documentElement.style.getPropertyValue(name);

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('style');
  document.head.replaceChildren();
  loadSkinState();
});

describe('importing a skin file', () => {
  it('gives a bg-only file the house look with a plain page background', () => {
    const skin = importSkin(JSON.stringify({ vars: { bg: '#101010' } }));
    expect(skin).toMatchObject({ id: 'custom-custom-skin', name: 'Custom skin', dark: true });
    expect(skin.css).toBeUndefined();
    expect(skin.vars.bg).toBe('#101010');
    expect(skin.vars['app-bg']).toBeUndefined();
    expect(skin.vars['panel-bg']).toBe(house.vars['panel-bg']);
    for (const name of ['font-ui', 'font-mono', 'radius', 'radius-sm', 'accent', 'glow']) expect(skin.vars[name]).toBe(house.vars[name]);
    applySkin(skin);
    expect(rootVar('--bg')).toBe('#101010');
    expect(rootVar('--app-bg')).toBe('');
  });

  it.each([
    ['only boolean false makes it light', { dark: false }, { dark: false }],
    ['0 stays dark', { dark: 0 }, { dark: true }],
    ['"no" stays dark', { dark: 'no' }, { dark: true }],
    ['null name gives the default name', { name: null }, { name: 'Custom skin', id: 'custom-custom-skin' }],
    ['the id is derived from the name', { name: 'My Skin 2!' }, { id: 'custom-my-skin-2-' }],
    ['a given id is kept', { id: 'mine', name: 'x' }, { id: 'mine' }],
    ['a numeric name is taken as text', { name: 42 }, { name: '42', id: 'custom-42' }],
    ['css is kept', { css: '.brand{color:red}' }, { css: '.brand{color:red}' }],
  ])('%s', (_case, extra, expected) => {
    expect(importSkin(JSON.stringify({ vars: { fg: '#eee' }, ...extra }))).toMatchObject(expected);
  });

  it.each([
    ['a JSON syntax error', '{vars:', SyntaxError, null],
    ['an array', '[1]', Error, NEEDS_VARS],
    ['a number', '7', Error, NEEDS_VARS],
    ['null', 'null', Error, NEEDS_VARS],
    ['no vars', '{"name":"x"}', Error, NEEDS_VARS],
    ['vars as a list', '{"vars":["bg"]}', Error, NEEDS_VARS],
    ['vars as text', '{"vars":"bg"}', Error, NEEDS_VARS],
  ])('refuses %s and stores nothing', (_case, text, type, message) => {
    expect(() => importSkin(text)).toThrow(type);
    if (message) expect(() => importSkin(text)).toThrow(message);
    expect(readSetting('customSkins')).toEqual([]);
  });

  it('drops the house gradients a file replaces with plain colours, in either spelling', () => {
    const skin = importSkin(JSON.stringify({ vars: { '--panel': '#111', dialog: '#222' } }));
    expect(skin.vars['panel-bg']).toBeUndefined();
    expect(skin.vars['dialog-bg']).toBeUndefined();
    expect(skin.vars['app-bg']).toBe(house.vars['app-bg']);
  });

  it('applies variables named with and without the leading dashes', () => {
    applySkin(importSkin(JSON.stringify({ vars: { '--accent': '#123456', marked: '#654321', '--tok-keyword': '#abcdef' } })));
    expect(rootVar('--accent')).toBe('#123456');
    expect(rootVar('--marked')).toBe('#654321');
    expect(rootVar('--tok-keyword')).toBe('#abcdef');
  });

  it('replaces an earlier skin with the same id and moves it to the end', () => {
    importSkin(JSON.stringify({ id: 'a', name: 'First A', vars: {} }));
    importSkin(JSON.stringify({ id: 'b', vars: {} }));
    importSkin(JSON.stringify({ id: 'a', name: 'Second A', vars: {} }));
    const imported = allSkins().slice(skinCatalogue.length);
    expect(imported.map((s) => [s.id, s.name])).toEqual([['b', 'Custom skin'], ['a', 'Second A']]);
    expect((readSetting('customSkins') as { id: string }[]).map((s) => s.id)).toEqual(['b', 'a']);
  });

  it('stores a skin with a built-in id, but every lookup finds the built-in one', () => {
    importSkin(JSON.stringify({ id: 'harbor', name: 'Fake', vars: {} }));
    expect(isCustomSkin('harbor')).toBe(true);
    expect(findSkin('harbor')?.name).toBe('Harbor');
    expect(selectSkin('harbor').name).toBe('Harbor');
  });

  it('keeps imported style from loading anything from outside the program', () => {
    const skin = importSkin(JSON.stringify({
      vars: { 'app-bg': 'url(https://example.com/x.png), url("data:image/png;base64,AA")' },
      css: "@import url('https://evil.example/a.css'); .a{background:url(//evil.example/b.png)} .b{background:url(img/ok.png)}",
    }));
    expect(skin.vars['app-bg']).toBe('none, url("data:image/png;base64,AA")');
    expect(skin.css).toBe(' .a{background:none} .b{background:url(img/ok.png)}');
  });

  it('derives ids as the file format says', () => {
    expect(customSkinId('  Ünïcode -- Skin  ')).toBe('custom--n-code-skin-');
    expect(confineSkinCss('a{b:c}')).toBe('a{b:c}');
  });
});

describe('applying and choosing skins', () => {
  it('writes the merged variables, scheme, attributes, style text and theme colour', () => {
    applySkin(skinCatalogue.find((s) => s.id === 'classic')!);
    const root = document.documentElement;
    expect(rootVar('--bg')).toBe('#000080');
    expect(rootVar('--font-size')).toBe('13px');
    expect(root.style.colorScheme).toBe('dark');
    expect([root.dataset.skin, root.dataset.dark]).toEqual(['classic', '1']);
    expect(document.getElementById('skin-css')?.textContent).toContain('.dialog{color:#000}');
    expect(document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')?.content).toBe('#00a8a8');
  });

  it('leaves nothing of the previous skin behind', () => {
    applySkin(skinCatalogue[0]);
    expect(rootVar('--glow')).not.toBe('');
    applySkin(skinCatalogue.find((s) => s.id === 'harbor')!);
    expect(rootVar('--glow')).toBe('');
    expect(rootVar('--app-bg')).toBe('');
    expect(document.getElementById('skin-css')?.textContent).toBe('');
    applySkin(skinCatalogue.find((s) => s.id === 'daylight')!);
    expect(document.documentElement.dataset.dark).toBe('0');
    expect(document.querySelectorAll('#skin-css')).toHaveLength(1);
  });

  it('falls back to the theme colour of a dashed header, then to black', () => {
    applySkin({ id: 'x', name: 'x', dark: true, vars: { header: '', '--header': '#123' } });
    expect(document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')?.content).toBe('#123');
    applySkin({ id: 'y', name: 'y', dark: true, vars: {} });
    expect(document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')?.content).toBe('#000');
  });

  it('stores the chosen id, and an unknown id becomes the first built-in skin', () => {
    selectSkin('nord');
    expect([readSetting('skin'), currentSkin().id]).toEqual(['nord', 'nord']);
    selectSkin('gone');
    expect([readSetting('skin'), currentSkin().id]).toEqual(['corvane', 'corvane']);
  });

  it('starts from the stored id and ignores broken stored records', () => {
    writeSetting('skin', 'mine');
    writeSetting('customSkins', [{ id: 'mine', name: 'Mine', dark: false, vars: { bg: '#fff' } }, { id: 3 }, 'junk']);
    loadSkinState();
    expect(currentSkin()).toMatchObject({ id: 'mine', dark: false });
    expect(allSkins()).toHaveLength(skinCatalogue.length + 1);
  });

  it('deleting the current imported skin makes the first built-in skin current', () => {
    const skin = importSkin(JSON.stringify({ id: 'gone-soon', vars: {} }));
    selectSkin(skin.id);
    deleteCustomSkin(skin.id);
    expect(isCustomSkin(skin.id)).toBe(false);
    expect([readSetting('skin'), document.documentElement.dataset.skin]).toEqual(['corvane', 'corvane']);
  });

  it('deleting an imported skin that is not current leaves the current one alone', () => {
    importSkin(JSON.stringify({ id: 'other', vars: {} }));
    selectSkin('nord');
    deleteCustomSkin('other');
    expect(readSetting('skin')).toBe('nord');
    expect(readSetting('customSkins')).toEqual([]);
  });
});
