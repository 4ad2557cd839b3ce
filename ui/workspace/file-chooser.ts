// The platform's own file chooser, for use without the host: a hidden file input that is
// added to the page, clicked and removed again.

/**
 * Lets the user choose files (several when `multiple`); answers the chosen files, or none when
 * the chooser is cancelled. `accept` narrows the offered types (".json").
 */
export function pickFiles(options: { multiple?: boolean; accept?: string } = {}): Promise<File[]> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = options.multiple ?? true;
    if (options.accept) input.accept = options.accept;
    input.style.display = 'none';
    let settled = false;
    const finish = (files: File[]): void => {
      if (settled) return;
      settled = true;
      input.remove();
      resolve(files);
    };
    input.addEventListener('change', () => finish([...(input.files ?? [])]));
    // Browsers that report a cancelled chooser do so with this event.
    input.addEventListener('cancel', () => finish([]));
    document.body.append(input);
    input.click();
  });
}
