// The typing benchmark's page: mounts one of three editors on a text, with the caret at a given
// offset, and reports when the frame after each key press has been drawn. Driven by run.mjs
// through window.typingBench.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { javascript } from '@codemirror/lang-javascript';
import { bracketMatching, defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { drawSelection, EditorView, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers } from '@codemirror/view';
import { Editor } from '../../ui/editor/editor';

/** The editors under test; `orveli3` is the widget typing at three cursors. */
type Kind = 'orveli' | 'orveli3' | 'textarea' | 'codemirror';

interface Mounted {
  /** Puts the caret at `offset`, scrolls its line to mid-height and focuses the editor. */
  caretAt(offset: number): void;
  /** The editor's text, to check that the keys arrived. */
  text(): string;
  /** Offsets of the text where the keys go (the caret's, and the other cursors'). */
  cursors(): number[];
  dispose(): void;
}

const area = document.getElementById('area')!;
const LINE_H = 23;

function mountOrveli(text: string, language: string, cursors = 1): Mounted {
  // With the typing aids the program gives every document: bracket closing and the unit
  // told from the text (the typed snippet's brackets are then closed and stepped over).
  const editor = new Editor(area, { fontSize: 15, closeBrackets: true });
  area.append(editor.el);
  editor.setLanguage(language);
  editor.setValue(text);
  editor.setIndentUnit(editor.detectIndentUnit() || '\t');
  let at: number[] = [];
  return {
    caretAt(offset) {
      editor.gotoLine(editor.lineColOf(offset).line + 1);
      editor.setSelection(offset);
      // The other cursors at the ends of the lines after the caret's.
      const value = editor.getValue();
      at = [offset];
      while (at.length < cursors) at.push(value.indexOf('\n', at[at.length - 1] + 1));
      editor.addCursors(at.slice(1));
    },
    text: () => editor.getValue(),
    cursors: () => at,
    dispose: () => editor.dispose(),
  };
}

// The floor of the overlay design: the text control alone, with the widget's own metrics.
function mountTextarea(text: string): Mounted {
  const ta = document.createElement('textarea');
  for (const [name, value] of [['spellcheck', 'false'], ['autocapitalize', 'off'], ['autocorrect', 'off'], ['wrap', 'off']]) {
    ta.setAttribute(name, value);
  }
  Object.assign(ta.style, {
    position: 'absolute', inset: '0', width: '100%', height: '100%', boxSizing: 'border-box', margin: '0',
    padding: '6px 0 0 14px', border: '0', outline: 'none', resize: 'none', background: 'transparent', color: 'var(--fg)',
    font: `15px/${LINE_H}px var(--font-mono)`, tabSize: '4', whiteSpace: 'pre',
  });
  area.append(ta);
  ta.value = text;
  return {
    caretAt(offset) {
      ta.focus();
      ta.setSelectionRange(offset, offset);
      const line = text.slice(0, offset).split('\n').length - 1;
      ta.scrollTop = Math.max(0, line * LINE_H - ta.clientHeight / 2);
    },
    text: () => ta.value,
    cursors: () => [ta.selectionStart],
    dispose: () => ta.remove(),
  };
}

// A comparable feature set: gutter, current line, bracket match, colouring, undo.
function mountCodeMirror(text: string): Mounted {
  const theme = EditorView.theme({
    '&': { height: '100%', fontSize: '15px', color: 'var(--fg)' },
    '.cm-scroller': { fontFamily: 'var(--font-mono)', lineHeight: `${LINE_H}px` },
  }, { dark: true });
  const view = new EditorView({
    parent: area,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), history(), drawSelection(), bracketMatching(),
        syntaxHighlighting(defaultHighlightStyle), keymap.of([...defaultKeymap, ...historyKeymap]),
        javascript({ typescript: true }), theme,
      ],
    }),
  });
  return {
    caretAt(offset) {
      view.dispatch({ selection: { anchor: offset }, effects: EditorView.scrollIntoView(offset, { y: 'center' }) });
      view.focus();
    },
    text: () => view.state.doc.toString(),
    cursors: () => [view.state.selection.main.head],
    dispose: () => view.destroy(),
  };
}

let mounted: Mounted | null = null;

// Every key press starts a wait for the frame after it: a callback before the next frame, then
// a message, which runs once that frame's style, layout and paint are done.
let frameDrawn: Promise<void> = Promise.resolve();
let latencies: number[] = [];
const afterNextFrame = (): Promise<void> =>
  new Promise((done) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done();
      channel.port2.postMessage(0);
    }),
  );
window.addEventListener(
  'keydown',
  () => {
    const t0 = performance.now();
    frameDrawn = afterNextFrame().then(() => {
      // The trace reader finds the end of each key's work by this stamp.
      console.timeStamp('frame-drawn');
      latencies.push(performance.now() - t0);
    });
  },
  true,
);

(window as unknown as { typingBench: unknown }).typingBench = {
  mount(kind: Kind, text: string, language: string, caret: number): number {
    mounted?.dispose();
    area.textContent = '';
    mounted = kind === 'orveli' || kind === 'orveli3' ? mountOrveli(text, language, kind === 'orveli3' ? 3 : 1) : kind === 'textarea' ? mountTextarea(text) : mountCodeMirror(text);
    mounted.caretAt(caret);
    const hide = new URLSearchParams(location.search).get('hide');
    if (hide) for (const el of document.querySelectorAll<HTMLElement>(hide)) el.style.display = 'none';
    latencies = [];
    return mounted.text().length;
  },
  /** Resolves once the frame after the last key press is drawn, and one more frame has passed. */
  async settled(): Promise<void> {
    await frameDrawn;
    await afterNextFrame();
  },
  /** Key-press-to-frame latencies since the last call, ms (vsync waits included). */
  takeLatencies(): number[] {
    const out = latencies;
    latencies = [];
    return out;
  },
  text: (): string => mounted?.text() ?? '',
  cursors: (): number[] => mounted?.cursors() ?? [],
  unmount(): void {
    mounted?.dispose();
    mounted = null;
    area.textContent = '';
  },
};
