// Product data: the name, the version, the vendor's web address (a build setting carried by
// the start page), the legal block of the About box and the vendor's social channels.

/** The product's name: brand, window title, About box. */
export const PRODUCT_NAME = 'Orveli';

/** The version shown in the About box and compared by the update checker. */
export const PRODUCT_VERSION = '1.1.0';

/** Used when the start page carries no usable vendor address (a page opened from the sources). */
const FALLBACK_VENDOR_BASE = 'https://orveli.corvane.com';

/**
 * The vendor's HTTPS base address, without a trailing slash, from the start page's
 * `<meta name="orveli-vendor-base">` (filled in by the build). Anything that is not an
 * https address gives the built-in default, so the page never links to another scheme.
 */
export function vendorBase(doc: Document = document): string {
  const written = doc.querySelector('meta[name="orveli-vendor-base"]')?.getAttribute('content')?.trim() ?? '';
  try {
    const url = new URL(written);
    if (url.protocol === 'https:') return written.replace(/\/+$/, '');
  } catch {
    // Not an address (the unfilled placeholder, say): the default below.
  }
  return FALLBACK_VENDOR_BASE;
}

/** The host part of an address ("orveli.corvane.com"), or the address itself when it has none. */
export function hostOf(address: string): string {
  try {
    return new URL(address).host || address;
  } catch {
    return address;
  }
}

/** The About box's legal block: the rights holder, then the distributor. */
export const LEGAL_LINES: readonly [string, string] = [
  '© 2025 Corvane Software. All rights reserved.',
  'Distributed by Corvane Software.',
];

/** One of the vendor's social channels. */
export interface SocialChannel {
  label: string;
  url: string;
}

/** The vendor's social channels, in the order of the About box. */
export const SOCIAL_CHANNELS: readonly SocialChannel[] = [
  { label: 'Telegram', url: 'https://t.me/orveli' },
  { label: 'X', url: 'https://x.com/orveli' },
  { label: 'Discord', url: 'https://discord.gg/orveli' },
];
