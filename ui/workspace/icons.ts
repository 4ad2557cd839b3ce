// The top bar's small pictures, drawn as inline SVG in the current text colour so that every
// skin colours them. Markup written here only, never built from outside text.

const svg = (body: string): string =>
  `<svg class="ic" viewBox="0 0 16 16" width="16" height="16" aria-hidden="true" fill="none" stroke="currentColor" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">${body}</svg>`;

/** An info sign: a circle with a short upright bar and a dot. */
export const INFO_ICON = svg('<circle cx="8" cy="8" r="6.3"/><path d="M8 7.2v4"/><circle cx="8" cy="4.9" r=".55" fill="currentColor" stroke="none"/>');

/** A sun: a disc with eight rays. */
export const SUN_ICON = svg(
  '<circle cx="8" cy="8" r="2.8" fill="currentColor" stroke="none"/>' +
    '<path d="M8 1.2v1.8M8 13v1.8M1.2 8h1.8M13 8h1.8M3.2 3.2l1.3 1.3M11.5 11.5l1.3 1.3M3.2 12.8l1.3-1.3M11.5 4.5l1.3-1.3"/>',
);

/** A moon: a crescent. */
export const MOON_ICON = svg('<path d="M13.2 10.1A5.6 5.6 0 0 1 5.9 2.8a5.6 5.6 0 1 0 7.3 7.3z" fill="currentColor" fill-opacity=".25"/>');

/** A book: two facing pages. */
export const BOOK_ICON = svg('<path d="M8 4.2C6.6 3 4.4 2.6 1.8 2.8v9.6c2.6-.2 4.8.2 6.2 1.4 1.4-1.2 3.6-1.6 6.2-1.4V2.8C11.6 2.6 9.4 3 8 4.2zM8 4.2v9.6"/>');

/** A globe: a circle with a horizontal line and two curved meridians. */
export const GLOBE_ICON = svg('<circle cx="8" cy="8" r="6.3"/><path d="M1.7 8h12.6M8 1.7c-2.2 2.3-2.2 10.3 0 12.6M8 1.7c2.2 2.3 2.2 10.3 0 12.6"/>');
