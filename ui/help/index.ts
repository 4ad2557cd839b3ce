// Public surface of help, updates and associations.

export { attachAssociations, type AssociationsFeature } from './assoc-feature';
export { associationsOpen } from './assoc-panel';
export { documentationFor, docTexts } from './documentation';
export { openDocumentation } from './guide-viewer';
export { attachHelp, showUpdatePopupFor, type HelpApp, type HelpFeature } from './help-feature';
export { escapeMarkup, headingSlug, plainHeadingText, renderInline, renderMarkdown, type HeadingRecord, type RenderResult } from './markdown';
export { readSkippedVersion, SKIP_VERSION_KEY, UpdateChecker, writeSkippedVersion, type UpdateCheckerOptions } from './update-checker';
export { showUpdatePopup } from './update-dialog';
export { compareVersions, isNewerVersion, parseManifest, type UpdateManifest } from './versions';
