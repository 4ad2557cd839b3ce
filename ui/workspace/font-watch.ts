// Tells when the editors' monospace font may have changed: a skin was applied (it may name
// another font) or a web font finished loading (the first measure may have used a fallback).

/** Calls `changed` on either event until the returned function is called. */
export function watchEditorFont(doc: Document, changed: () => void): () => void {
  const observer = new MutationObserver(() => changed());
  observer.observe(doc.documentElement, { attributes: true, attributeFilter: ['data-skin'] });
  const fonts = doc.fonts as FontFaceSet | undefined;
  fonts?.addEventListener('loadingdone', changed);
  return () => {
    observer.disconnect();
    fonts?.removeEventListener('loadingdone', changed);
  };
}
