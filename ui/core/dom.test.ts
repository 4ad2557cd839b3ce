// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { makeElement, setText } from './dom';

describe('makeElement', () => {
  it('applies class, text, attributes and handlers, then appends children in order', () => {
    const onClick = vi.fn();
    const child = document.createElement('b');
    const element = makeElement('button', { cls: 'btn primary', text: 'Go', attrs: { type: 'button', tabindex: -1 }, on: { click: onClick } }, child, ' after');
    expect(element.tagName).toBe('BUTTON');
    expect(element.className).toBe('btn primary');
    expect(element.getAttribute('tabindex')).toBe('-1');
    expect(element.childNodes).toHaveLength(3);
    expect(element.textContent).toBe('Go after');
    expect(element.childNodes[1]).toBe(child);
    element.click();
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('puts markup after text, so markup wins when both are given', () => {
    const element = makeElement('span', { text: 'plain', html: '<i>rich</i>' });
    expect(element.innerHTML).toBe('<i>rich</i>');
  });

  it('adds nothing for a child that is false, null or undefined', () => {
    const element = makeElement('div', {}, false, null, undefined, 'x');
    expect(element.childNodes).toHaveLength(1);
    expect(element.textContent).toBe('x');
  });

  it('adds a text child as text, never as markup', () => {
    const element = makeElement('div', {}, '<img src=x>');
    expect(element.children).toHaveLength(0);
    expect(element.textContent).toBe('<img src=x>');
  });
});

describe('setText', () => {
  it('changes the one text node in place, even to empty, and replaces mixed content', () => {
    const el = makeElement('span', {});
    setText(el, '');
    expect(el.childNodes).toHaveLength(0);
    setText(el, 'Ln 1');
    const node = el.firstChild;
    const watch = new MutationObserver(() => {});
    watch.observe(el, { childList: true });
    for (const text of ['Ln 2', '', 'Ln 3']) {
      setText(el, text);
      expect(el.textContent).toBe(text);
    }
    expect(el.firstChild).toBe(node);
    expect(watch.takeRecords()).toHaveLength(0);
    el.append(makeElement('b', { text: 'x' }));
    setText(el, 'plain');
    expect([el.childNodes.length, el.textContent]).toEqual([1, 'plain']);
    watch.disconnect();
  });
});
