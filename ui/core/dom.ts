// The one routine through which interface elements are built.

/** Event handlers by event name. */
export type ElementHandlers = {
  [K in keyof HTMLElementEventMap]?: (event: HTMLElementEventMap[K]) => void;
};

/** How `makeElement` fills a new element. */
export interface ElementOptions {
  /** Class attribute text. */
  cls?: string;
  /** Text content. */
  text?: string;
  /** Markup content; only for markup the program itself wrote (icons, flags). */
  html?: string;
  /** Attribute name to value. */
  attrs?: Readonly<Record<string, string | number | boolean>>;
  /** Event name to handler. */
  on?: ElementHandlers;
}

/** A child for `makeElement`: a node, a text, or nothing (null, undefined, false). */
export type ElementChild = Node | string | null | undefined | false;

/**
 * Creates an element of `tag`, then applies, in this order, the class, the text, the
 * markup, the attributes and the handlers of `options`, and appends each child in order:
 * a string as a text node, a node unchanged; null, undefined and false add nothing.
 */
export function makeElement<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  options: ElementOptions = {},
  ...children: ElementChild[]
): HTMLElementTagNameMap[K] {
  const element = document.createElement(tag);
  if (options.cls !== undefined) element.className = options.cls;
  if (options.text !== undefined) element.textContent = options.text;
  if (options.html !== undefined) element.innerHTML = options.html;
  if (options.attrs) {
    for (const [name, value] of Object.entries(options.attrs)) element.setAttribute(name, String(value));
  }
  if (options.on) {
    for (const [name, handler] of Object.entries(options.on)) {
      if (handler) element.addEventListener(name, handler as EventListener);
    }
  }
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    element.append(child);
  }
  return element;
}

/**
 * Sets the text of `el`, keeping its text node when it holds just one: assigning
 * `textContent` replaces that node, and any node taken out of the page ends the focused text
 * control's typing step (one Undo would then take back one key). Fields that change with every
 * key, such as the caret's place in the status bar, are written through this.
 */
export function setText(el: HTMLElement, text: string): void {
  const only = el.firstChild;
  if (only && only === el.lastChild && only.nodeType === 3) {
    if ((only as Text).data !== text) (only as Text).data = text;
  } else if (!only) {
    if (text) el.append(text);
  } else el.textContent = text;
}
