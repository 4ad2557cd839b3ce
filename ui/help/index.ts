// Public surface of help, updates and associations. The viewer, the panel and the update
// dialog are late screens: the page's start-up code reaches them only through
// late-screens-loader.ts, never through this file, or they would be in the first script again.

export { attachAssociations, type AssociationsFeature } from './assoc-feature';
export { associationsOpen } from './assoc-panel';
export { documentationFor, docTexts } from './documentation';
export { openDocumentation } from './guide-viewer';
export { attachHelp, showUpdatePopupFor, type HelpApp, type HelpFeature } from './help-feature';
export { escapeMarkup, headingSlug, plainHeadingText, renderInline, renderMarkdown, type HeadingRecord, type RenderResult } from './markdown';
export { readSkippedVersion, SKIP_VERSION_KEY, UpdateChecker, writeSkippedVersion, type UpdateCheckerOptions } from './update-checker';
export { showUpdatePopup } from './update-dialog';
export { compareVersions, isNewerVersion, parseManifest, type UpdateManifest } from './versions';
