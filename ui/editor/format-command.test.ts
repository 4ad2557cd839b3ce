import { describe, expect, it, vi } from 'vitest';
import { formatActive, type FormatApp } from './format-command';
import { attachFormatter } from './format-feature';

function appWith(text: string, language: string, tabWidth = 4) {
  const editor = { value: text, getValue: () => editor.value, replaceAll: vi.fn((t: string) => (editor.value = t)) };
  const toasts: string[] = [];
  const app: FormatApp = { active: { editor, language }, view: { tabWidth }, toast: (t) => toasts.push(t) };
  return { app, editor, toasts };
}

describe('Format code', () => {
  it('replaces a messy text in one step and says that Undo reverts it', () => {
    const { app, editor, toasts } = appWith('if (a) {\nb();\n}', 'javascript', 2);
    formatActive(app);
    expect(editor.replaceAll).toHaveBeenCalledTimes(1);
    expect(editor.value).toBe('if (a) {\n  b();\n}\n');
    expect(toasts).toEqual(['Code formatted. Press Undo to revert.']);
  });

  it.each<[string, string, string]>([
    ['an empty document', '', 'javascript'],
    ['a formatted document', 'x = 1\n', 'python'],
  ])('leaves %s alone and says it is already formatted', (_name, text, language) => {
    const { app, editor, toasts } = appWith(text, language);
    formatActive(app);
    expect(editor.replaceAll).not.toHaveBeenCalled();
    expect(toasts).toEqual(['Code is already formatted.']);
  });

  it('still adds the final LF to a document that is indented right but lacks it', () => {
    const { app, editor } = appWith('<a>\n    <b/>\n</a>', 'xml');
    formatActive(app);
    expect(editor.value).toBe('<a>\n    <b/>\n</a>\n');
  });

  it.each([['markdown', 'Markdown'], ['plaintext', 'Plain text']])('refuses %s naming the language', (language, name) => {
    const { app, editor, toasts } = appWith('  x', language);
    formatActive(app);
    expect(editor.replaceAll).not.toHaveBeenCalled();
    expect(toasts).toEqual([`Code format is not available for ${name} files.`]);
  });

  it('does nothing without an active document', () => {
    const toast = vi.fn();
    formatActive({ active: null, view: { tabWidth: 4 }, toast });
    expect(toast).not.toHaveBeenCalled();
  });

  it('attaches the edit.format row of the Edit menu', async () => {
    const { app, editor } = appWith('{\nx\n}', 'c');
    const [row] = attachFormatter().commands(app);
    expect([row.id, row.title, row.menu, row.keys]).toEqual(['edit.format', 'Format code', 'Edit', ['Ctrl+Shift+F']]);
    await row.run();
    expect(editor.value).toBe('{\n    x\n}\n');
  });
});
