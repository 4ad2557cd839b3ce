// Entry point of the interface page: the base style sheet, then the controller with the
// features attached to it; once it has started, the late modules load while the page is idle.
import './appearance/base.css';
import { warmLateModules } from './core/late-module';
import { attachFormatter } from './editor/format-feature';
import { attachSearch } from './editor/find-session';
import { attachAssociations } from './help/assoc-feature';
import { attachHelp } from './help/help-feature';
import { appearanceFeature } from './workspace/appearance-feature';
import { attachDocuments, DocumentFiles } from './workspace/documents-feature';
import { boot } from './workspace/boot';
import { attachEmptyState } from './workspace/empty-state';
import { attachFindInFiles } from './workspace/find-in-files-feature';
import { attachFirstFrame } from './workspace/first-frame';
import { attachMenuKeys } from './workspace/menu-keys-feature';
import { attachSessions } from './workspace/session-feature';
import { attachTabSwitching } from './workspace/tabs-feature';
import { attachWindowPlacement } from './workspace/window-placement';

// One set of file operations (and recent list) for the documents and find in files.
const files = new DocumentFiles();

const started = boot(document.getElementById('app') ?? document.body, [
  appearanceFeature(),
  attachDocuments(undefined, files),
  attachSessions(),
  attachSearch(),
  attachFindInFiles(files),
  attachFormatter(),
  attachHelp(),
  attachAssociations(),
  attachTabSwitching(),
  attachEmptyState(),
  attachMenuKeys(),
  attachWindowPlacement(),
  attachFirstFrame(),
]);
void started.then((app) => {
  if (app) warmLateModules();
});
