// Demonstration page of the editor widget: one editor per language, each holding that
// language's sample, with the view toggles of the application above them.
import { Editor } from '../../ui/editor/editor';
import { languageById } from '../../ui/editor/languages';
import { samples } from '../../ui/editor/samples';

const host = document.getElementById('editors')!;
const editors: Editor[] = [];

for (const [id, text] of Object.entries(samples)) {
  const language = languageById(id);
  const section = document.createElement('section');
  const title = document.createElement('h2');
  title.textContent = `${language.name} (${id})`;
  const area = document.createElement('div');
  area.className = 'area';
  section.append(title, area);
  host.append(section);
  const editor = new Editor(area, {});
  area.append(editor.el);
  editor.setLanguage(id);
  editor.lineCommentMarker = language.lineComment ?? '';
  editor.setValue(text);
  editor.gotoOffset(0);
  editors.push(editor);
}

function toggle(id: string, apply: (on: boolean) => void): void {
  const box = document.getElementById(id) as HTMLInputElement;
  box.addEventListener('change', () => apply(box.checked));
}

toggle('light', (on) => document.documentElement.setAttribute('data-dark', on ? '0' : '1'));
toggle('ws', (on) => editors.forEach((e) => e.setShowWhitespace(on)));
toggle('wrap', (on) => editors.forEach((e) => e.setWordWrap(on)));
toggle('lineno', (on) => editors.forEach((e) => e.setLineNumbers(on)));

// Lets a test drive the page from outside.
(window as unknown as { demoEditors: Editor[] }).demoEditors = editors;
