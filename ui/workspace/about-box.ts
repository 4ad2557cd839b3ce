// The About box: icon, name, version, description, legal block, the web-site button and the
// vendor's social channels.

import { showDialog, type DialogHandle } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import { GLOBE_ICON } from './icons';
import { hostOf, LEGAL_LINES, PRODUCT_NAME, PRODUCT_VERSION, SOCIAL_CHANNELS } from './product';

/** Shows the About box; `open` opens an address (its failure is the caller's to show). */
export function showAboutBox(siteAddress: string, open: (url: string) => void): DialogHandle<true> {
  let dialog: DialogHandle<true> | null = null;
  const siteButton = makeElement(
    'button',
    {
      cls: 'btn primary site-btn',
      attrs: { type: 'button' },
      on: {
        click: () => {
          open(siteAddress);
          dialog?.close(null);
        },
      },
    },
    makeElement('span', { cls: 'site-icon', html: GLOBE_ICON }),
    makeElement('span', { text: translate('Visit the web site') }),
    makeElement('span', { cls: 'site-url', text: hostOf(siteAddress) }),
  );
  const body = makeElement(
    'div',
    { cls: 'about' },
    makeElement('img', { cls: 'about-logo', attrs: { src: 'icon.svg', alt: '' } }),
    makeElement('div', { cls: 'about-name', text: PRODUCT_NAME }),
    makeElement('div', { cls: 'about-ver muted', text: translate('Version {v}', { v: PRODUCT_VERSION }) }),
    makeElement('p', { cls: 'about-desc', text: translate('A fast, professional, skinnable text and code editor.') }),
    makeElement('p', { cls: 'about-desc muted', text: translate('Runs on Windows, macOS and Linux.') }),
    makeElement(
      'div',
      { cls: 'about-copy' },
      makeElement('div', { text: LEGAL_LINES[0] }),
      makeElement('div', { cls: 'muted', text: LEGAL_LINES[1] }),
    ),
    siteButton,
    makeElement(
      'div',
      { cls: 'about-social' },
      ...SOCIAL_CHANNELS.map((channel) =>
        makeElement('button', {
          cls: 'btn about-social-btn',
          text: channel.label,
          attrs: { type: 'button', title: channel.url },
          on: { click: () => open(channel.url) },
        }),
      ),
    ),
  );
  dialog = showDialog<true>(translate('About Orveli'), body, {
    cls: 'about-dlg',
    // Enter on a box just opened should close it, not leave for the web site.
    focus: (element) => element.querySelector<HTMLElement>('.dlg-btns .btn'),
    buttons: [{ label: translate('Close'), value: null }],
  });
  return dialog;
}
