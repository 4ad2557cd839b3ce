// A plain start page: loads the native information and lists the drives.
import { isNative, loadNativeInfo } from './core/bridge';

/** Fills `root` with the program's name and the drive table (or why there is none). */
export async function showPlaceholder(root: HTMLElement): Promise<void> {
  root.replaceChildren();
  const title = document.createElement('h1');
  title.textContent = 'Orveli';
  const status = document.createElement('p');
  status.className = 'placeholder-status';
  const list = document.createElement('ul');
  list.className = 'placeholder-drives';
  root.append(title, status, list);
  if (!isNative()) {
    status.textContent = 'Running without the host: no drives to show.';
    return;
  }
  status.textContent = 'Asking the host…';
  try {
    const info = await loadNativeInfo();
    status.textContent = `Orveli ${info.version} on ${info.platform}; user "${info.user}".`;
    for (const drive of info.drives) {
      const item = document.createElement('li');
      item.textContent = `${drive.id}: ${drive.root} (${drive.kind}${drive.label ? `, ${drive.label}` : ''})`;
      list.append(item);
    }
    document.body.dataset.ready = 'true';
  } catch (error) {
    status.textContent = `The host did not answer: ${String(error)}`;
    document.body.dataset.ready = 'failed';
  }
}
