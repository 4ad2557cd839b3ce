// The controller's own rows of the command table: tabs, the editor's edits, the view
// settings, the document language, configuration, help and the two commands outside the
// menus. Features attach the other rows (open and save, find, format, zoom, skins, help
// viewer, associations).

import { isSingleLineField } from '../core/dialog-focus';
import type { Editor } from '../editor/editor';
import { lateScreens } from '../late-screens-loader';
import type { App } from './app';
import type { CommandRow } from './command-table';
import { FONT_DEFAULT } from './view-settings';

/**
 * The text field other than the editor that holds the focus (the find and replace fields, for
 * one): the editing commands act on it rather than on the document.
 */
function focusedField(app: App): HTMLInputElement | HTMLTextAreaElement | null {
  const focused = document.activeElement;
  if (focused instanceof HTMLTextAreaElement) return focused === app.active?.editor.ta ? null : focused;
  return isSingleLineField(focused) ? focused : null;
}

/**
 * The web view's own clipboard command in the focused text field; when no text field has the
 * focus (a menu just closed), in the active editor.
 */
async function clipboardCommand(app: App, command: 'cut' | 'copy' | 'paste'): Promise<void> {
  const field = focusedField(app);
  const editor = field ? null : app.active?.editor;
  if (!field) {
    if (!editor) return;
    editor.focus();
  }
  // execCommand keeps the field's undo history. A web page may not paste that way, so paste
  // falls back to the clipboard service (which may ask the user for permission once); in the
  // editor that paste is an edit of its own, never part of the typing before it.
  if (document.execCommand(command) || command !== 'paste') return;
  const text = await navigator.clipboard?.readText?.();
  if (!text) return;
  if (editor) editor.insertText(text);
  else document.execCommand('insertText', false, text);
}

/** Selects the whole text of the focused text field, else of the active editor. */
function selectAll(app: App): void {
  const field = focusedField(app);
  if (field) field.select();
  else app.active?.editor.selectAll();
}

/** Undo or Redo of the focused text field, else of the active editor. */
function historyCommand(app: App, command: 'undo' | 'redo'): void {
  if (focusedField(app)) document.execCommand(command);
  else if (command === 'undo') app.active?.editor.undo();
  else app.active?.editor.redo();
}

/** The rows the controller itself provides. */
export function controllerCommands(app: App): CommandRow[] {
  // Editor actions do nothing while no document is open.
  const withEditor = (action: (editor: Editor) => void) => () => {
    if (app.active) action(app.active.editor);
  };
  return [
    { id: 'file.new', title: 'New', menu: 'Files', keys: ['Ctrl+N'], run: () => void app.newDoc() },
    { id: 'file.close', title: 'Close tab', menu: 'Files', keys: ['Ctrl+W'], run: () => app.closeActive() },
    { id: 'file.closeAll', title: 'Close all', menu: 'Files', run: () => app.closeAll() },
    { id: 'file.reopen', title: 'Reopen closed tab', menu: 'Files', keys: ['Ctrl+Shift+T'], run: () => app.reopenClosed() },
    { id: 'app.quit', title: 'Quit', menu: 'Files', keys: ['Alt+X'], run: () => app.quit() },
    { id: 'edit.undo', title: 'Undo', menu: 'Edit', keys: ['Ctrl+Z'], run: () => historyCommand(app, 'undo') },
    { id: 'edit.redo', title: 'Redo', menu: 'Edit', keys: ['Ctrl+Y', 'Ctrl+Shift+Z'], run: () => historyCommand(app, 'redo') },
    { id: 'edit.cut', title: 'Cut', menu: 'Edit', keys: ['Ctrl+X'], run: () => clipboardCommand(app, 'cut') },
    { id: 'edit.copy', title: 'Copy', menu: 'Edit', keys: ['Ctrl+C'], run: () => clipboardCommand(app, 'copy') },
    { id: 'edit.paste', title: 'Paste', menu: 'Edit', keys: ['Ctrl+V'], run: () => clipboardCommand(app, 'paste') },
    { id: 'edit.selectAll', title: 'Select all', menu: 'Edit', keys: ['Ctrl+A'], run: () => selectAll(app) },
    { id: 'edit.addNextOccurrence', title: 'Add next occurrence', menu: 'Edit', keys: ['Ctrl+Shift+D'], run: withEditor((editor) => editor.addNextOccurrence()) },
    { id: 'edit.selectAllOccurrences', title: 'Select all occurrences', menu: 'Edit', keys: ['Ctrl+Shift+A'], run: withEditor((editor) => editor.selectAllOccurrences()) },
    { id: 'edit.duplicateLine', title: 'Duplicate line', menu: 'Edit', keys: ['Ctrl+D'], run: withEditor((editor) => editor.duplicateLine()) },
    { id: 'edit.deleteLine', title: 'Delete line', menu: 'Edit', keys: ['Ctrl+Shift+K'], run: withEditor((editor) => editor.deleteLine()) },
    { id: 'edit.moveLineUp', title: 'Move line up', menu: 'Edit', keys: ['Alt+Up'], run: withEditor((editor) => editor.moveLines(-1)) },
    { id: 'edit.moveLineDown', title: 'Move line down', menu: 'Edit', keys: ['Alt+Down'], run: withEditor((editor) => editor.moveLines(1)) },
    {
      id: 'edit.toggleComment',
      title: 'Toggle line comment',
      menu: 'Edit',
      keys: ['Ctrl+/'],
      run: withEditor((editor) => {
        if (editor.lineCommentMarker) editor.toggleLineComment(editor.lineCommentMarker);
      }),
    },
    { id: 'edit.toSpaces', title: 'Convert indentation to spaces', menu: 'Edit', run: withEditor((editor) => editor.convertIndent(false)) },
    { id: 'edit.toTabs', title: 'Convert indentation to tabs', menu: 'Edit', run: withEditor((editor) => editor.convertIndent(true)) },
    { id: 'view.wrap', title: 'Word wrap', menu: 'View', run: () => app.toggleWrap(), checked: () => app.view.wordWrap },
    { id: 'view.lineNumbers', title: 'Line numbers', menu: 'View', run: () => app.toggleLineNumbers(), checked: () => app.view.lineNumbers },
    { id: 'view.whitespace', title: 'Show whitespace', menu: 'View', run: () => app.toggleWhitespace(), checked: () => app.view.showWhitespace },
    { id: 'font.in', title: 'Larger editor font', menu: 'View', keys: ['Ctrl+Alt+='], run: () => app.setFont(app.view.fontSize + 1) },
    { id: 'font.out', title: 'Smaller editor font', menu: 'View', keys: ['Ctrl+Alt+-'], run: () => app.setFont(app.view.fontSize - 1) },
    { id: 'font.reset', title: 'Reset editor font', menu: 'View', keys: ['Ctrl+Alt+0'], run: () => app.setFont(FONT_DEFAULT) },
    { id: 'lang.detect', title: 'Re-detect language', menu: 'Language', run: () => app.redetectLanguage() },
    { id: 'lang.pick', title: 'Choose language...', menu: 'Language', run: () => app.languagePicker() },
    { id: 'lang', title: 'Interface language', menu: 'Config', keys: ['Ctrl+Shift+L'], run: () => app.uiLanguagePicker() },
    { id: 'tabwidth', title: 'Tab width...', menu: 'Config', run: () => app.tabWidthPicker() },
    { id: 'indentation', title: 'Indentation...', menu: 'Config', run: () => app.indentPicker() },
    { id: 'closeBrackets', title: 'Close brackets and quotes', menu: 'Config', run: () => app.toggleCloseBrackets(), checked: () => app.view.closeBrackets },
    { id: 'keymap.edit', title: 'Edit keyboard shortcuts', menu: 'Config', run: async () => (await lateScreens()).editKeymap(app) },
    { id: 'settings.reset', title: 'Reset all settings', menu: 'Config', run: () => app.resetSettings() },
    { id: 'help', title: 'Help and shortcuts', menu: 'Help', keys: ['F1'], run: () => app.showHelp() },
    { id: 'about', title: 'About Orveli', menu: 'Help', run: () => app.infoBox() },
    { id: 'website', title: 'Visit the web site', menu: 'Help', run: () => app.openUrl(app.siteAddress) },
    { id: 'menu', title: 'Open menu', menu: '', keys: ['F9'], run: () => app.openMenu(0) },
    { id: 'palette', title: 'Command palette', menu: '', keys: ['Ctrl+Shift+P'], run: () => app.palette() },
  ];
}
