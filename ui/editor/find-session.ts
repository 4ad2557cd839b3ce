// The search of the active document: the match list and the current match, shown in the
// active editor through its search marks, with Replace, Replace all and Go to line. One session
// serves every document; activating another document clears it.
//
// Decisions where the behaviour is open:
//   * Replace after the text was edited since the last search (the match list does not follow
//     edits): the stored match is replaced only when it is still exactly a match of the current
//     query and options in the current text. Otherwise nothing is replaced, the search runs
//     again, and the current match becomes the first match at or after the stale one; the next
//     Replace then replaces that one. The same check covers a query changed without a new
//     search (the bar reopened with another selection).
//   * Esc closes the bar while the focus is inside it, and the focus then returns to the
//     editor. Esc elsewhere keeps its usual meaning.
//   * Replace and Replace all put the new text into the editor as one undoable step, so that a
//     single Undo takes a replacement back.
//   * A regular expression runs in a worker with a time limit (find-runner.ts): a pattern that
//     takes too long is stopped and counts as no matches.
//   * Only the matches in and near the view carry marks, and scrolling marks the ones that come
//     into view (find-marks.ts), so that a common word in a long document stays fast to type.
//   * A plain query in a text of a million code units or more is searched over the editor's
//     chunks a span at a time, a few milliseconds per task (find-spans.ts): the first match at
//     or after the caret is shown as soon as it is found, the counter reads "… / n…" while the
//     rest is counted, and the whole text is never made one string for it. A regular
//     expression in such a text runs in a worker that keeps the text across keys
//     (find-kept.ts), with the same first match and count; Replace all still takes the text
//     whole, once per command.

import { promptBox } from '../core/dialogs';
import { nextTask } from '../core/next-task';
import { translate, translatePlural } from '../core/i18n';
import type { Editor } from './editor';
import { containsMatch, firstMatchFrom, replaceRanges, replacementFor, searchPattern, type Match, type SearchOptions, type SearchPattern } from './find';
import { searchFromCaret, type SpanSearch } from './find-spans';
import type { PieceText } from './piece-text';
import { SearchBar } from './find-bar';
import { SearchMarks, type MarkedEditor } from './find-marks';
import { SearchRunner, type FindResult } from './find-runner';
import { parseLineAnswer } from './goto-line';

/** The editor operations that find, replace and go to line use. */
export type SearchEditor = MarkedEditor &
  Pick<
    Editor,
    | 'getValue'
    | 'snapshot'
    | 'replaceAll'
    | 'replaceSpan'
    | 'selectionStart'
    | 'selectionEnd'
    | 'setSelection'
    | 'setSearchLen'
    | 'gotoOffset'
    | 'status'
    | 'gotoLine'
    | 'focus'
  >;

/** What the session needs of the controller. */
export interface SearchHost {
  /** The active document's editor, or null when no document is open. */
  activeEditor(): SearchEditor | null;
  /** Shows an information notification. */
  toast(text: string): void;
}

// What the last search ran over, so that Replace can tell whether its match still holds.
interface Searched {
  editor: SearchEditor;
  text: string | PieceText;
  query: string;
  options: SearchOptions;
}

/** The search state of the page and its operations. */
export class SearchSession {
  /** The one search bar. */
  readonly searchBar: SearchBar;
  /** Matches of the last search, in text order. */
  searchMatches: Match[] = [];
  /** Index of the current match. */
  searchIndex = 0;
  /** The last search was stopped for taking too long. */
  stopped = false;
  private readonly host: SearchHost;
  private readonly runner: SearchRunner;
  private searched: Searched | null = null;
  private readonly marks = new SearchMarks();
  // The match starts and ends of `searchMatches`, kept so that stepping does not rebuild them.
  private starts: { of: Match[]; starts: number[]; ends: number[] } = { of: [], starts: [], ends: [] };
  // Bumped by every search and every clear; an answer for an older number is dropped.
  private generation = 0;

  /** A session for `host`; `runner` runs the searches (one with a worker by default). */
  constructor(host: SearchHost, runner: SearchRunner = new SearchRunner()) {
    this.host = host;
    this.runner = runner;
    this.searchBar = new SearchBar({
      find: (query, options) => void this.runFind(query, options),
      next: (direction) => void this.nextMatch(direction),
      replace: (replacement) => void this.replaceOne(replacement),
      replaceAll: (replacement) => void this.replaceAllMatches(replacement),
      close: () => this.closeBar(),
    });
  }

  /**
   * Opens the bar (with the replace field when `replace`), the active editor's selection as
   * the query unless it spans lines. Does not search.
   */
  openSearch(replace: boolean): void {
    const editor = this.host.activeEditor();
    if (!editor) return;
    const text = editor.snapshot();
    const selected = text.slice(editor.selectionStart(), editor.selectionEnd());
    this.searchBar.open(selected.includes('\n') ? '' : selected, replace);
    if (this.searchBar.options().regex) this.prepareLong(text);
  }

  /**
   * Searches the active editor's text for `query` and shows the matches, the first at or
   * after the caret current (the first of all when none follows it). Resolves once the
   * matches are shown (or the search was superseded).
   */
  async runFind(query: string, options: SearchOptions): Promise<void> {
    const editor = this.host.activeEditor();
    if (editor) {
      await this.search(editor, query, options, editor.selectionStart());
    }
  }

  /** Shows the matches in the active editor and the count in the bar. */
  refreshSearch(): void {
    const editor = this.host.activeEditor();
    if (!editor) return;
    this.marks.show(
      editor,
      this.searched?.text ?? editor.snapshot(),
      this.matchStarts(),
      this.searchIndex,
      this.matchEnds(),
    );
    this.searchBar.setCount(this.searchMatches.length, this.searchIndex, this.stopped);
    const current = this.searchMatches[this.searchIndex];
    if (current && !editor.getWordWrap() && !editor.isLarge()) editor.gotoOffset(current.start);
  }

  /** Steps to the next (+1) or previous (−1) match, wrapping; searches first when there are none. */
  nextMatch(direction: 1 | -1): Promise<void> {
    if (!this.host.activeEditor()) return Promise.resolve();
    const count = this.searchMatches.length;
    if (count === 0) return this.runFind(this.searchBar.query(), this.searchBar.options());
    this.searchIndex = (this.searchIndex + direction + count) % count;
    this.refreshSearch();
    return Promise.resolve();
  }

  /**
   * Replaces the current match with `replacement` (expanded as a template with regular
   * expressions on), then searches again from the end of the replacement. A stored match that no longer is a
   * match of the current query is not replaced: the search runs again instead.
   */
  async replaceOne(replacement: string): Promise<void> {
    const editor = this.host.activeEditor();
    const m = this.searchMatches[this.searchIndex];
    if (!editor || !m) return;
    const query = this.searchBar.query();
    const options = this.searchBar.options();
    const text = editor.snapshot();
    if (!this.stillHolds(editor, text, query, options)) {
      const fresh = await this.search(editor, query, options, m.start);
      if (fresh === null || !containsMatch(this.searchMatches, m) || editor.snapshot() !== text) return;
    }
    const piece = replacementFor(text.slice(m.start, m.end), query, options, replacement);
    editor.replaceSpan(m.start, m.end, piece);
    editor.setSelection(m.start + piece.length);
    await this.runFind(query, options);
  }

  /** Replaces every match of the bar's query in the current text; tells how many. */
  async replaceAllMatches(replacement: string): Promise<void> {
    const editor = this.host.activeEditor();
    if (!editor) return;
    const query = this.searchBar.query();
    const options = this.searchBar.options();
    const snapshot = editor.snapshot();
    const gen = ++this.generation;
    const pattern = searchPattern(query, options);
    // A pattern over a long text runs where the find field's search runs it, under the limit of
    // silence rather than one second for the whole scan, which a long text can need.
    const result =
      pattern && options.regex && snapshot.length >= SPAN_SEARCH_FROM
        ? await this.runner.kept.find(snapshot, pattern, 0, () => {})
        : await this.runner.find(typeof snapshot === 'string' ? snapshot : editor.getValue(), query, options);
    if (result === null || gen !== this.generation || this.host.activeEditor() !== editor || editor.snapshot() !== snapshot) return;
    if (result.matches.length === 0) {
      this.show(editor, query, options, snapshot, result, 0);
      return;
    }
    const text = editor.getValue();
    editor.replaceAll(replaceRanges(text, result.matches, (matched) => replacementFor(matched, query, options, replacement)));
    this.host.toast(translatePlural('Replaced {n} occurrence', 'Replaced {n} occurrences', result.matches.length));
    await this.runFind(query, options);
  }

  /** Forgets the matches, closes the bar and removes the active editor's search marks. */
  clearSearch(): void {
    this.generation++;
    this.searchMatches = [];
    this.searchIndex = 0;
    this.stopped = false;
    this.searched = null;
    this.searchBar.close();
    this.searchBar.setCount(0, 0);
    this.marks.clear(this.host.activeEditor());
    this.runner.kept.forget();
  }

  /** Asks for a line number and puts the caret at the start of that line. */
  async gotoLine(): Promise<void> {
    const editor = this.host.activeEditor();
    if (!editor) return;
    const answer = await promptBox(translate('Go to line'), translate('Line number:'), String(editor.status().line), { ok: translate('Go') });
    if (answer === null) return;
    const line = parseLineAnswer(answer);
    if (line === null || this.host.activeEditor() !== editor) return;
    editor.gotoLine(line);
  }

  /** Stops the search worker. */
  dispose(): void {
    this.generation++;
    this.marks.clear(null);
    this.runner.dispose();
  }

  // The bar's close button and Esc: hide the bar, and give the editor the focus back when the
  // focus was in the bar (it would otherwise fall to the page).
  private closeBar(): void {
    const hadFocus = this.searchBar.el.contains(this.searchBar.el.ownerDocument.activeElement);
    this.searchBar.close();
    // A long text kept for patterns is a copy of the document: it goes with the bar.
    this.runner.kept.forgetWhenIdle();
    if (hadFocus) this.host.activeEditor()?.focus();
  }

  private matchStarts(): number[] {
    if (this.starts.of !== this.searchMatches) {
      this.starts = { of: this.searchMatches, starts: this.searchMatches.map((m) => m.start), ends: this.searchMatches.map((m) => m.end) };
    }
    return this.starts.starts;
  }

  private matchEnds(): number[] {
    this.matchStarts();
    return this.starts.ends;
  }

  // Whether the stored matches were found in exactly this text with this query and options.
  private stillHolds(editor: SearchEditor, text: string | PieceText, query: string, options: SearchOptions): boolean {
    const s = this.searched;
    return (
      s !== null &&
      s.editor === editor &&
      s.query === query &&
      s.options.caseSensitive === options.caseSensitive &&
      s.options.wholeWord === options.wholeWord &&
      s.options.regex === options.regex &&
      s.text === text
    );
  }

  // Runs one search over `editor`'s text and shows it with the first match at or after `from`
  // as the current one (the first of all when none follows). Resolves with the result, or null
  // when a later search or a clear overtook it.
  private search(editor: SearchEditor, query: string, options: SearchOptions, from: number): Promise<FindResult | null> {
    const gen = ++this.generation;
    const text = editor.snapshot();
    const live = (): boolean => gen === this.generation && this.host.activeEditor() === editor;
    const finish = (result: FindResult | null): FindResult | null => {
      if (result === null || !live()) return null;
      this.show(editor, query, options, text, result, firstMatchFrom(result.matches, from));
      return result;
    };
    const pattern = searchPattern(query, options);
    if (!pattern) {
      if (options.regex) this.prepareLong(text);
      return Promise.resolve(finish({ matches: [], stopped: false }));
    }
    if (text.length >= SPAN_SEARCH_FROM) {
      const progress = this.progressShower(editor, query, live);
      if (!options.regex) return this.searchInSpans(text, pattern, query.length, from, live, progress).then(finish);
      // The worker answers a few tasks later (later still when the text must go to it first):
      // till then the count says that a search runs rather than show the last one's.
      this.searchBar.setCounting(0);
      return this.runner.kept.find(text, pattern, from, progress).then(finish);
    }
    // A pattern needs the text whole (the worker takes it as one string).
    const found = this.runner.find(typeof text === 'string' ? text : editor.getValue(), query, options);
    // A plain search is already done: show it now, in the same task as the keystroke.
    if (!(found instanceof Promise)) return Promise.resolve(finish(found));
    return found.then(finish);
  }

  // A long text goes to the pattern worker as soon as a pattern is about to be typed (the bar
  // opened or the option turned on), so that the first key finds it there.
  private prepareLong(text: string | PieceText): void {
    if (text.length >= SPAN_SEARCH_FROM) this.runner.kept.prepare(text);
  }

  // Shows what a long search knows before it is done: the match to show once it is known,
  // then the count so far.
  private progressShower(editor: SearchEditor, query: string, live: () => boolean): (known: SpanSearch) => void {
    let shown = false;
    return (known) => {
      if (!live()) return;
      if (!shown && known.firstKnown) {
        shown = true;
        this.showFirst(editor, query, known.first);
      } else if (shown) this.searchBar.setCounting(known.found);
    };
  }

  // A plain search over the editor's chunks, a few milliseconds per task; `progress` hears
  // what is known between tasks. Null when the search is no longer wanted.
  private async searchInSpans(
    text: string | PieceText,
    pattern: SearchPattern,
    length: number,
    from: number,
    live: () => boolean,
    progress: (known: SpanSearch) => void,
  ): Promise<FindResult | null> {
    let until = performance.now() + SLICE_MS;
    let firstTold = false;
    const matches = await searchFromCaret(text, pattern, length, from, async (known) => {
      if (!live()) return false;
      // The match to show goes out at once; the count once per task.
      if (!firstTold && known.firstKnown) {
        firstTold = true;
        progress(known);
      }
      if (performance.now() < until) return true;
      progress(known);
      await nextTask();
      until = performance.now() + SLICE_MS;
      return live();
    });
    return matches === null ? null : { matches, stopped: false };
  }

  // The match to show before the rest of the text is searched; Replace waits for the whole list.
  private showFirst(editor: SearchEditor, query: string, first: Match | null): void {
    this.searchMatches = first ? [first] : [];
    this.searchIndex = 0;
    this.stopped = false;
    this.searched = null;
    editor.setSearchLen(query.length || 1);
    this.refreshSearch();
    if (first) this.searchBar.setCounting(1);
  }

  private show(editor: SearchEditor, query: string, options: SearchOptions, text: string | PieceText, result: FindResult, index: number): void {
    this.searchMatches = result.matches;
    this.searchIndex = index;
    this.stopped = result.stopped;
    this.searched = { editor, text, query, options };
    editor.setSearchLen(query.length || 1);
    this.refreshSearch();
  }
}

/** Texts at least this long are searched span by span when the query is plain. */
export const SPAN_SEARCH_FROM = 1 << 20;

// Milliseconds of searching per task before the page gets its turn.
const SLICE_MS = 8;

/** A command row as the controller's table takes it (the title is the English source text). */
export interface FeatureCommandRow {
  id: string;
  title: string;
  menu: string;
  keys?: readonly string[];
  run: () => unknown;
}

/** The members of the controller that the search feature uses. */
export interface SearchApp {
  /** The active document, or null. */
  readonly active: { readonly editor: Editor } | null;
  /** Shows a notification. */
  toast(text: string): void;
}

/** The search feature as the controller attaches it. */
export interface SearchFeature {
  /** The session, made when the controller asks for the command rows. */
  session: SearchSession | null;
  /** The rows search.find, search.replace, search.next, search.prev and search.gotoLine. */
  commands(app: SearchApp): FeatureCommandRow[];
  /** The find bar for its place between the editor area and the status bar. */
  places(app: SearchApp): { findBar: HTMLElement };
  /** Clears the search whenever another document becomes active. */
  activated(app: SearchApp): void;
  /** Stops the search worker. */
  stop(app: SearchApp): void;
}

/**
 * Find, replace and go to line for the controller: pass the result among the controller's
 * features. The session is bound to the first controller that asks for it.
 */
export function attachSearch(): SearchFeature {
  const feature: SearchFeature = {
    session: null,
    commands(app) {
      const s = sessionFor(app);
      return [
        { id: 'search.find', title: 'Find', menu: 'Search', keys: ['Ctrl+F'], run: () => s.openSearch(false) },
        { id: 'search.replace', title: 'Replace', menu: 'Search', keys: ['Ctrl+H'], run: () => s.openSearch(true) },
        { id: 'search.next', title: 'Find next', menu: 'Search', keys: ['F3'], run: () => s.nextMatch(1) },
        { id: 'search.prev', title: 'Find previous', menu: 'Search', keys: ['Shift+F3'], run: () => s.nextMatch(-1) },
        { id: 'search.gotoLine', title: 'Go to line...', menu: 'Search', keys: ['Ctrl+G'], run: () => s.gotoLine() },
      ];
    },
    places(app) {
      return { findBar: sessionFor(app).searchBar.el };
    },
    activated(app) {
      sessionFor(app).clearSearch();
    },
    stop() {
      feature.session?.dispose();
    },
  };
  function sessionFor(app: SearchApp): SearchSession {
    feature.session ??= new SearchSession({ activeEditor: () => app.active?.editor ?? null, toast: (text) => app.toast(text) });
    return feature.session;
  }
  return feature;
}
