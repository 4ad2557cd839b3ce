// The public surface of the appearance subsystem.

export { attachAppearance, type AppearanceApp, type AppearanceCommand, type AppearanceFeature } from './attach';
export { brandFontCss, monoFontStack, uiFontStack } from './font-stacks';
export { importSkinCmd, refreshSkinLabel, refreshThemeBtn, skinPicker, toggleTheme, type SkinHost } from './skin-controls';
export { skinCatalogue } from './skin-catalogue';
export { skinFonts, webFontFamilies } from './skin-fonts';
export { allSkins, applySkin, currentSkin, deleteCustomSkin, findSkin, importSkin, isCustomSkin, selectSkin } from './skins';
export { baseSkinVars, type Skin } from './skin-types';
export { buildFontButtons, buildSkinLabel, buildThemeButton, buildZoomGroup, fontLabel, refreshZoomGroup, topBarButton } from './top-controls';
export { seededRandom, svgWallpaper, wallpaperImage } from './wallpapers';
export { initZoom, onZoomChange, setZoom, zoomFactor, zoomIn, zoomLabel, zoomOut, zoomReset, ZOOM_STEPS } from './zoom';
