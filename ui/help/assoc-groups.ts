// The file extensions the associations panel offers, by group, in display order.

/** One group of extensions; `label` is English and translated when shown. */
export interface ExtensionGroup {
  id: string;
  label: string;
  exts: readonly string[];
}

/** The groups, in display order; extensions without their dot. */
export const EXTENSION_GROUPS: readonly ExtensionGroup[] = [
  { id: 'text', label: 'Text documents', exts: ['txt', 'text', 'log', 'md', 'markdown'] },
  {
    id: 'web',
    label: 'Web and markup',
    exts: ['html', 'htm', 'xhtml', 'css', 'scss', 'sass', 'less', 'xml', 'svg', 'xsl', 'xslt', 'xsd', 'json', 'jsonc', 'yaml', 'yml', 'toml'],
  },
  {
    id: 'code',
    label: 'Source code',
    exts: [
      'rs', 'js', 'mjs', 'cjs', 'ts', 'mts', 'cts', 'jsx', 'tsx', 'c', 'h', 'cpp', 'cc', 'cxx', 'hpp', 'hh', 'hxx', 'cs', 'java', 'kt', 'kts',
      'go', 'php', 'rb', 'swift', 'lua', 'dart', 'pl', 'r', 'py', 'pyw', 'sql', 'sh', 'bash', 'zsh', 'fish', 'ps1', 'bat', 'cmd',
    ],
  },
  { id: 'config', label: 'Config and data', exts: ['ini', 'cfg', 'conf', 'config', 'properties', 'env', 'csv', 'tsv', 'diff', 'patch'] },
];

/** Every extension of the groups, in group order, each once. */
export const ALL_EXTENSIONS: readonly string[] = [...new Set(EXTENSION_GROUPS.flatMap((group) => group.exts))];
