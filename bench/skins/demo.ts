// A stand-in page for looking at skins: the page layout the controller builds (top bar, tab
// row, editor with a sample document, status bar, notification line) plus an open menu
// drop-down and a dialog, all drawn under the skin named in the address (?skin=id).
import '../../ui/appearance/base.css';
import '../../ui/core/dialogs.css';
import '../../ui/editor/editor.css';
import { makeElement } from '../../ui/core/dom';
import { Editor } from '../../ui/editor/editor';
import { samples } from '../../ui/editor/samples';
import { attachAppearance } from '../../ui/appearance/attach';
import { skinCatalogue } from '../../ui/appearance/skin-catalogue';
import { selectSkin } from '../../ui/appearance/skins';
import { buildFontButtons, buildSkinLabel, buildThemeButton, buildZoomGroup } from '../../ui/appearance/top-controls';

const params = new URLSearchParams(location.search);
const noop = () => undefined;
const app = {
  skinLabel: buildSkinLabel(),
  themeBtn: buildThemeButton(noop),
  ...buildZoomGroup(noop),
  toast: noop,
  pickFiles: async () => [],
};
const feature = attachAppearance(app);
selectSkin(params.get('skin') ?? 'corvane');

const root = document.getElementById('app')!;
const fonts = buildFontButtons(15, noop);
const topbar = makeElement(
  'div',
  { cls: 'topbar' },
  makeElement('span', { cls: 'brand' }, makeElement('span', { cls: 'brand-mark' }), makeElement('span', { text: 'Orveli' })),
  makeElement('div', { cls: 'topmenu' }, ...['Files', 'Edit', 'Search', 'View', 'Language', 'Config', 'Help'].map((name) => makeElement('span', { cls: 'mb', text: name }))),
  makeElement('span', { cls: 'grow' }),
  app.skinLabel,
  makeElement('button', { cls: 'tb-btn fmt-btn', text: 'Format code' }),
  makeElement('button', { cls: 'tb-btn undo-btn', text: 'Undo' }),
  fonts.fontOutBtn, fonts.fontPctBtn, fonts.fontInBtn,
  app.zoomBox,
  makeElement('button', { cls: 'tb-btn lang-btn' }, makeElement('span', { text: '🇬🇧' }), makeElement('span', { text: 'English' })),
  makeElement('button', { cls: 'tb-btn guide-btn' }, makeElement('span', { text: '📖' }), makeElement('span', { text: 'Help' })),
  app.themeBtn,
);
const tabs = makeElement(
  'div',
  { cls: 'tabs' },
  makeElement('div', { cls: 'tab on' }, makeElement('span', { cls: 'tab-name', text: 'server.ts' }), makeElement('button', { cls: 'tab-x', text: '×' })),
  makeElement('div', { cls: 'tab' }, makeElement('span', { cls: 'tab-name', text: '* notes-for-the-very-long-meeting.md' }), makeElement('button', { cls: 'tab-x', text: '×' })),
  makeElement('div', { cls: 'tab' }, makeElement('span', { cls: 'tab-name', text: 'style.css' }), makeElement('button', { cls: 'tab-x', text: '×' })),
);
const editorHost = makeElement('div', { cls: 'editor-host' });
const status = makeElement(
  'div',
  { cls: 'statusbar' },
  makeElement('span', { cls: 'st-lncol', text: 'Ln 12, Col 8' }),
  makeElement('span', { cls: 'st-len muted', text: '48 lines · 1,532 chars' }),
  makeElement('span', { cls: 'grow' }),
  makeElement('span', { cls: 'st-large', text: '' }),
  makeElement('button', { cls: 'st-lang tb-btn', text: 'TypeScript' }),
  makeElement('span', { cls: 'st-enc muted', text: 'UTF-8' }),
  makeElement('span', { cls: 'st-eol muted', text: 'LF' }),
);
root.append(topbar, tabs, editorHost, makeElement('div', { cls: 'searchbar' }), status);

const editor = new Editor(editorHost, { fontSize: 15 });
editorHost.append(editor.el);
editor.setLanguage('typescript');
editor.setValue(samples.typescript ?? Object.values(samples)[0]);
editor.gotoOffset(120);
feature.refreshControls();

// A menu drop-down and a small dialog, so their surfaces show in the pictures too.
if (params.get('extras') !== '0' && params.get('bare') !== '1') {
  const drop = makeElement(
    'div',
    { cls: 'menu-drop', attrs: { style: 'position:fixed;left:170px;top:52px;z-index:5' } },
    ...[['Choose skin', 'F10'], ['Interface language', 'Ctrl+Shift+L'], ['Bright / dark colours', 'Ctrl+Shift+B'], ['Import skin (.json)', '']].map(([title, keys], i) =>
      makeElement('div', { cls: `menu-item${i === 0 ? ' on' : ''}` }, makeElement('span', { text: title }), makeElement('span', { cls: 'mi-keys', text: keys })),
    ),
  );
  const dialog = makeElement(
    'div',
    { cls: 'dialog', attrs: { style: 'position:fixed;right:40px;bottom:70px;z-index:5;width:380px' } },
    makeElement('div', { cls: 'dlg-title', text: 'Skins (live preview)' }),
    makeElement('div', { cls: 'dlg-body', attrs: { style: 'padding:12px 16px' } }, makeElement('p', { cls: 'muted', text: 'Click or Up/Down to preview. Enter or "Keep this skin" applies it.' })),
  );
  document.body.append(drop, dialog);
}
// ?bare=1 shows the page background alone (to look at a wallpaper).
if (params.get('bare') === '1') document.body.replaceChildren();
document.body.dataset.ready = 'true';
(window as unknown as { __skinIds: string[] }).__skinIds = skinCatalogue.map((skin) => skin.id);
