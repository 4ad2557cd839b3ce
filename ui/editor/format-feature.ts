// The Format code row of the Edit menu. The formatters are a late module, loaded when the
// command first runs.

import type { FormatApp } from './format-command';
import type { FeatureCommandRow } from './find-session';
import { lateScreens } from '../late-screens-loader';

/** The formatter feature as the controller attaches it: the edit.format row. */
export interface FormatterFeature {
  commands(app: FormatApp): FeatureCommandRow[];
}

/**
 * Format code for the controller: pass the result among the controller's features. The top
 * bar's "Format code" button appears with the command.
 */
export function attachFormatter(): FormatterFeature {
  return {
    commands: (app) => [{ id: 'edit.format', title: 'Format code', menu: 'Edit', keys: ['Ctrl+Shift+F'], run: async () => (await lateScreens()).formatActive(app) }],
  };
}
