// The file associations panel: every offered extension with who opens it now, and the
// actions that associate the selection with the editor or put the originals back. The host's
// association commands do the work; the panel shows their latest answer.

import sheet from './assoc.css?inline';
import { addLateSheet } from '../core/late-module';
import { invoke, isNative, loadNativeInfo, nativeInfo } from '../core/bridge';
import { messageBox, showDialog } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { errorText } from '../core/errors';
import { translate } from '../core/i18n';
import { ALL_EXTENSIONS, EXTENSION_GROUPS } from './assoc-groups';
import { actionMessage, blankStatus, readChangeResult, stateText, statusByExtension, type AssocStatus } from './assoc-rules';

// A late module: its style joins the page when it is first loaded.
addLateSheet(sheet);

/** The native information's platform, loading it once when it is not known yet. */
async function hostPlatform(): Promise<string | null> {
  if (!isNative()) return null;
  try {
    return (nativeInfo() ?? (await loadNativeInfo())).platform;
  } catch {
    return null;
  }
}

/** The systems whose file associations the host manages: the registry, or the desktop's MIME defaults. */
type ManagedPlatform = 'windows' | 'linux';

function isManaged(platform: string | null): platform is ManagedPlatform {
  return platform === 'windows' || platform === 'linux';
}

/** The state of every extension, from the host. */
async function queryStatus(): Promise<Map<string, AssocStatus>> {
  return statusByExtension(await invoke('assoc_status', { exts: [...ALL_EXTENSIONS] }));
}

/** The open panel: status list, selection, and the elements that show them. */
class AssociationsPanel {
  readonly element: HTMLElement;
  private readonly list = makeElement('div', { cls: 'assoc-list' });
  private readonly message = makeElement('div', { cls: 'assoc-msg muted', attrs: { role: 'status' } });
  private readonly buttons: HTMLButtonElement[] = [];
  // A Set keeps the order in which extensions were ticked.
  private readonly selection = new Set<string>();

  constructor(
    private status: Map<string, AssocStatus>,
    platform: ManagedPlatform,
  ) {
    const button = (label: string, action: () => void): HTMLButtonElement => {
      const element = makeElement('button', { cls: 'btn', text: translate(label), attrs: { type: 'button' }, on: { click: action } });
      this.buttons.push(element);
      return element;
    };
    const actions = makeElement(
      'div',
      { cls: 'assoc-actions' },
      button('Select all', () => this.select(ALL_EXTENSIONS)),
      button('Select none', () => this.select([])),
      makeElement('span', { cls: 'grow' }),
      button('Restore all originals', () => void this.run('assoc_restore_all', {}, 'Restored')),
      button('Restore selected', () => void this.run('assoc_restore', { exts: [...this.selection] }, 'Restored')),
      button('Associate selected', () => void this.run('assoc_set', { exts: [...this.selection] }, 'Associated')),
    );
    const intro =
      platform === 'linux'
        ? translate(
            "Associations are per-user: Orveli becomes the default application of each file type in your desktop's settings. Extensions of the same file type share one default. The original defaults are backed up before any change and can be restored here.",
          )
        : translate(
            'Associations are per-user and need no administrator rights. Windows may ask you to confirm protected file types. The original handlers are backed up before any change and can be restored here.',
          );
    this.element = makeElement('div', { cls: 'assoc' }, makeElement('p', { cls: 'muted', text: intro }), this.list, actions, this.message);
    this.render();
  }

  private select(exts: readonly string[]): void {
    this.selection.clear();
    for (const ext of exts) this.selection.add(ext);
    this.render();
  }

  /** Rebuilds every group and row from the latest status list. */
  render(): void {
    const groups = EXTENSION_GROUPS.map((group) =>
      makeElement(
        'div',
        { cls: 'assoc-grp' },
        makeElement('div', { cls: 'assoc-grp-head', text: translate(group.label) }),
        ...group.exts.map((ext) => this.row(ext)),
      ),
    );
    this.list.replaceChildren(...groups);
  }

  private row(ext: string): HTMLLabelElement {
    const status = this.status.get(ext) ?? blankStatus(ext);
    const box = makeElement('input', { cls: 'chk', attrs: { type: 'checkbox', 'data-ext': ext } });
    box.checked = this.selection.has(ext);
    box.addEventListener('change', () => {
      if (box.checked) this.selection.add(ext);
      else this.selection.delete(ext);
    });
    const state = stateText(status);
    return makeElement(
      'label',
      { cls: 'assoc-row' },
      box,
      makeElement('span', { cls: 'assoc-ext', text: `.${ext}` }),
      makeElement('span', { cls: 'assoc-state muted', text: state, attrs: { title: state } }),
    );
  }

  private showMessage(text: string, kind: 'ok' | 'error'): void {
    this.message.textContent = text;
    this.message.className = `assoc-msg muted ${kind}`;
  }

  /** Runs one command, refreshes the list and reports the outcome on the message line. */
  private async run(command: string, args: Record<string, unknown>, verb: string): Promise<void> {
    // One command at a time: the actions wait for the one running.
    for (const button of this.buttons) button.disabled = true;
    try {
      let answer: unknown;
      try {
        answer = await invoke(command, args);
      } catch (error) {
        this.showMessage(errorText(error), 'error');
        return;
      }
      try {
        this.status = await queryStatus();
      } catch {
        // The previous list stays on screen.
      }
      this.render();
      const message = actionMessage(verb, readChangeResult(answer));
      this.showMessage(message.text, message.failed ? 'error' : 'ok');
    } finally {
      for (const button of this.buttons) button.disabled = false;
    }
  }
}

/**
 * Runs the associations panel and completes when it is closed. Without the host (or on a
 * system it cannot manage), or when the first status query fails, a message box says why
 * instead.
 */
export async function associationsOpen(): Promise<void> {
  const title = translate('File associations');
  const platform = await hostPlatform();
  if (!isManaged(platform)) {
    await messageBox(title, translate('File associations can only be managed by the desktop app on Windows.'));
    return;
  }
  let status: Map<string, AssocStatus>;
  try {
    status = await queryStatus();
  } catch (error) {
    await messageBox(title, errorText(error));
    return;
  }
  const panel = new AssociationsPanel(status, platform);
  await showDialog<true>(title, panel.element, {
    cls: 'wide assoc-dlg',
    closeX: true,
    buttons: [{ label: translate('Close'), value: true, primary: true }],
  });
}
