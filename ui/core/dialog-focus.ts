// What can take the focus inside a dialog, and which elements count as text fields.

/** Elements that can take the focus by keyboard inside a dialog. */
export const FOCUSABLE_SELECTOR =
  'input:not([disabled]),textarea,select,button:not([disabled]),[tabindex]:not([tabindex="-1"])';

// Text-entry input types; a checkbox or a button-like input is not a text field.
const textInputTypes = new Set(['', 'text', 'search', 'url', 'tel', 'email', 'password', 'number']);

/** True for a single-line text input. */
export function isSingleLineField(element: Element | null): element is HTMLInputElement {
  return element instanceof HTMLInputElement && textInputTypes.has(element.type.toLowerCase());
}

/** True where typed letters are text: a text input, a text area or editable content. */
export function isTextField(element: Element | null): boolean {
  if (!element) return false;
  if (isSingleLineField(element) || element instanceof HTMLTextAreaElement) return true;
  return element instanceof HTMLElement && element.isContentEditable;
}

/**
 * True when `element` is shown: neither it nor an ancestor up to `within` is hidden by the
 * `hidden` attribute, `display: none` or `visibility: hidden`. Works without layout, so the
 * same rule holds in tests.
 */
export function isShown(element: Element, within: Element): boolean {
  let node: Element | null = element;
  while (node) {
    if (node instanceof HTMLElement && node.hidden) return false;
    const style = getComputedStyle(node);
    if (style.display === 'none') return false;
    if (node === element && style.visibility === 'hidden') return false;
    if (node === within) break;
    node = node.parentElement;
  }
  return true;
}

/** The focusable elements inside `container` that are shown, in document order. */
export function shownFocusables(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE_SELECTOR)].filter((element) => isShown(element, container));
}
