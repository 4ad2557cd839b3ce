// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { historyCommand, replaceInControl } from './editor-control';

function control(value: string): HTMLTextAreaElement {
  const ta = document.createElement('textarea');
  ta.value = value;
  return ta;
}

describe('replaceInControl', () => {
  it.each([
    ['keeps the result of an insert command that did the edit', (ta: HTMLTextAreaElement, a: number, b: number, s: string) => {
      ta.setRangeText(s, a, b, 'end');
      return true;
    }],
    ['edits directly when the command is refused', () => false],
    ['restores and edits directly when the command did something else', (ta: HTMLTextAreaElement) => {
      ta.value = 'garbage';
      return true;
    }],
  ])('%s', (_, exec) => {
    const ta = control('hello world');
    replaceInControl(ta, 6, 11, 'there', exec);
    expect(ta.value).toBe('hello there');
  });

  it('does nothing for an empty edit', () => {
    const ta = control('abc');
    const exec = vi.fn(() => true);
    replaceInControl(ta, 1, 1, '', exec);
    expect(exec).not.toHaveBeenCalled();
    expect(ta.value).toBe('abc');
  });
});

describe('historyCommand', () => {
  it('focuses the text control when no text field has the focus, then runs the command', () => {
    const ta = control('x');
    document.body.append(ta);
    const exec = vi.fn(() => true);
    (document as { execCommand?: unknown }).execCommand = exec;
    try {
      historyCommand(ta, 'undo');
      expect(document.activeElement).toBe(ta);
      expect(exec).toHaveBeenCalledWith('undo', false);
      const field = document.createElement('input');
      document.body.append(field);
      field.focus();
      historyCommand(ta, 'redo');
      expect(document.activeElement).toBe(field);
    } finally {
      delete (document as { execCommand?: unknown }).execCommand;
      document.body.textContent = '';
    }
  });
});
