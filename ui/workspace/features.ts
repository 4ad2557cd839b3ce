// How a feature with its own home (find and replace, the formatter, skins, zoom, help,
// updates, associations, opening and saving files) attaches to the controller: rows of the
// command table, elements for the page's named places, and steps of the start sequence.
//
// Start sequence of the controller, with the feature hooks in brackets:
//   1 [prepare]  skin and zoom          6 page-wide key handler
//   2 page language                     7 unload guard
//   3 page built, [places] filled       8 first document ([activated] on every activation)
//   4 menu bar, top buttons, [pageBuilt] 9 [started]  (update checker)
//   5 native information                10 focus on the page root

import type { App } from './app';
import type { CommandRow } from './command-table';
import type { Doc } from './doc';

/** Elements a feature puts in the page's named places. */
export interface FeaturePlaces {
  /** The skin's name, in the top bar after the free space. */
  skinLabel?: HTMLElement;
  /** The zoom group, in the top bar after the font buttons. */
  zoomBox?: HTMLElement;
  /** The bright/dark button, last in the top bar. */
  themeBtn?: HTMLElement;
  /** The find bar, between the editor area and the status bar. */
  findBar?: HTMLElement;
  /** The find in files panel, between the editor area and the find bar. */
  findInFiles?: HTMLElement;
}

/** One feature attached to the controller; every member is optional. */
export interface Feature {
  /** Rows for the command table; they take their place in the table order. */
  commands?(app: App): CommandRow[];
  /** Start step 1, before the page is built (apply the skin, set up the zoom). */
  prepare?(app: App): void | Promise<void>;
  /** Elements for the page's named places, asked for while the page is built. */
  places?(app: App): FeaturePlaces;
  /** Start step 4, after the menu bar and top buttons exist. */
  pageBuilt?(app: App): void;
  /** Start step 9, after the first document is open. */
  started?(app: App): void;
  /** Every change of the active document (none after the last tab closes). */
  activated?(app: App, doc: Doc | null): void;
  /**
   * Saves `doc` for an unsaved-changes prompt ("Save"), the way the Save command would;
   * answers true only when the file was written. The documents feature provides it.
   */
  saveForPrompt?(app: App, doc: Doc): Promise<boolean>;
  /** Every edit of a document's text. */
  edited?(app: App, doc: Doc): void;
  /**
   * The documents whose unsaved work leaving the page now would lose (the unload guard);
   * the sessions feature provides it, and without it every document with unsaved changes.
   */
  unkeptNow?(app: App): Doc[];
  /** Keeps what can be kept before the window closes, and answers the documents still to ask about. */
  keepForClose?(app: App): Promise<Doc[]>;
  /** When the controller stops. */
  stop?(app: App): void;
}
