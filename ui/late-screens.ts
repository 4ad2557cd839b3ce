// The screens a start does not show, as one chunk of the build, loaded on first use or while
// the page is idle after start (late-screens-loader.ts). One chunk rather than one per screen:
// the code they share with the page is then one more file for the page's first request round,
// not one per combination of screens.

export { editKeymap } from './core/keymap-editor';
export { formatActive } from './editor/format-command';
export { associationsOpen } from './help/assoc-panel';
export { openDocumentation } from './help/guide-viewer';
export { showUpdatePopup } from './help/update-dialog';
export { showAboutBox } from './workspace/about-box';
export { FindInFilesPanel, locateFolder } from './workspace/find-in-files';
