// Entry point of the interface page: the base style sheet, then the controller with the
// features attached to it.
import './appearance/base.css';
import { attachFormatter } from './editor/format-command';
import { attachSearch } from './editor/find-session';
import { attachAssociations, attachHelp } from './help';
import { appearanceFeature } from './workspace/appearance-feature';
import { attachDocuments } from './workspace/documents-feature';
import { boot } from './workspace/boot';
import { attachEmptyState } from './workspace/empty-state';
import { attachMenuKeys } from './workspace/menu-keys-feature';
import { attachSessions } from './workspace/session-feature';
import { attachTabSwitching } from './workspace/tabs-feature';
import { attachWindowPlacement } from './workspace/window-placement';

void boot(document.getElementById('app') ?? document.body, [
  appearanceFeature(),
  attachDocuments(),
  attachSessions(),
  attachSearch(),
  attachFormatter(),
  attachHelp(),
  attachAssociations(),
  attachTabSwitching(),
  attachEmptyState(),
  attachMenuKeys(),
  attachWindowPlacement(),
]);
