// The languages the editor knows, in the order of the language picker. Pure data; the look-ups
// and detection built on it are in ./languages.

/** One language of the catalogue. */
export interface Language {
  /** The id used by documents, tokenizers and the formatter. */
  readonly id: string;
  /** Display name, shown as it stands in every interface language. */
  readonly name: string;
  /** Lower-case file extensions without the dot. */
  readonly extensions: readonly string[];
  /** Line-comment marker for the toggle-comment command; absent when the language has none. */
  readonly lineComment?: string;
  /** Tested against a first line that starts with "#!". */
  readonly shebang?: RegExp;
  /** Tested against any other first line. */
  readonly contentRe?: RegExp;
  /** Whole file names, in lower case. */
  readonly filenames?: readonly string[];
  /** File names without their last extension, in lower case. */
  readonly basenames?: readonly string[];
}

/** The catalogue, in picker order. No extension, file name or base name occurs twice. */
export const languages: readonly Language[] = [
  { id: 'plaintext', name: 'Plain text', extensions: ['txt', 'text'] },
  {
    id: 'log',
    name: 'Log file',
    extensions: ['log'],
    contentRe: /\b(?:INFO|WARN|WARNING|ERROR|DEBUG|TRACE|FATAL)\b/i,
  },
  { id: 'markdown', name: 'Markdown', extensions: ['md', 'markdown', 'mdown', 'mkd', 'mkdn'] },
  { id: 'rust', name: 'Rust', extensions: ['rs'], lineComment: '//' },
  {
    id: 'javascript',
    name: 'JavaScript',
    extensions: ['js', 'mjs', 'cjs'],
    lineComment: '//',
    shebang: /\b(?:node|nodejs)\b/i,
  },
  { id: 'typescript', name: 'TypeScript', extensions: ['ts', 'mts', 'cts'], lineComment: '//' },
  { id: 'jsx', name: 'JSX', extensions: ['jsx'], lineComment: '//' },
  { id: 'tsx', name: 'TSX', extensions: ['tsx'], lineComment: '//' },
  { id: 'json', name: 'JSON', extensions: ['json', 'geojson', 'webmanifest', 'har', 'avsc'] },
  { id: 'jsonc', name: 'JSON with comments', extensions: ['jsonc'], lineComment: '//' },
  {
    id: 'html',
    name: 'HTML',
    extensions: ['html', 'htm', 'xhtml', 'shtml', 'vue', 'svelte', 'ejs'],
    contentRe: /^<!DOCTYPE html>/i,
  },
  {
    id: 'xml',
    name: 'XML',
    extensions: ['xml', 'svg', 'xsl', 'xslt', 'xsd', 'plist', 'rss', 'atom', 'xaml', 'csproj', 'resx'],
    contentRe: /^<\?xml/,
  },
  { id: 'css', name: 'CSS', extensions: ['css'] },
  { id: 'scss', name: 'SCSS', extensions: ['scss', 'sass'], lineComment: '//' },
  { id: 'less', name: 'Less', extensions: ['less'], lineComment: '//' },
  { id: 'python', name: 'Python', extensions: ['py', 'pyw', 'pyi'], lineComment: '#', shebang: /python/i },
  { id: 'c', name: 'C', extensions: ['c', 'h'], lineComment: '//' },
  { id: 'cpp', name: 'C++', extensions: ['cpp', 'cc', 'cxx', 'hpp', 'hh', 'hxx', 'ino'], lineComment: '//' },
  { id: 'csharp', name: 'C#', extensions: ['cs'], lineComment: '//' },
  { id: 'java', name: 'Java', extensions: ['java'], lineComment: '//' },
  { id: 'kotlin', name: 'Kotlin', extensions: ['kt', 'kts'], lineComment: '//' },
  { id: 'go', name: 'Go', extensions: ['go'], lineComment: '//' },
  {
    id: 'php',
    name: 'PHP',
    extensions: ['php', 'phtml', 'php3', 'php4', 'php5'],
    lineComment: '//',
    contentRe: /^<\?php/,
  },
  { id: 'ruby', name: 'Ruby', extensions: ['rb', 'rake', 'gemspec'], lineComment: '#', shebang: /ruby/i },
  { id: 'swift', name: 'Swift', extensions: ['swift'], lineComment: '//' },
  { id: 'sql', name: 'SQL', extensions: ['sql'], lineComment: '--' },
  {
    id: 'shell',
    name: 'Shell script',
    extensions: ['sh', 'bash', 'zsh', 'ksh', 'fish'],
    lineComment: '#',
    shebang: /\b(?:bash|sh|zsh|ksh|fish|dash)\b/i,
    filenames: ['.bashrc', '.bash_profile', '.zshrc', '.profile', '.zprofile', '.bash_login', '.bash_logout'],
  },
  { id: 'powershell', name: 'PowerShell', extensions: ['ps1', 'psm1', 'psd1', 'ps1xml'], lineComment: '#' },
  { id: 'lua', name: 'Lua', extensions: ['lua'], lineComment: '--' },
  { id: 'dart', name: 'Dart', extensions: ['dart'], lineComment: '//' },
  { id: 'perl', name: 'Perl', extensions: ['pl', 'pm'], lineComment: '#', shebang: /perl/i },
  { id: 'r', name: 'R', extensions: ['r', 'rmd'], lineComment: '#' },
  { id: 'yaml', name: 'YAML', extensions: ['yaml', 'yml'], lineComment: '#' },
  { id: 'toml', name: 'TOML', extensions: ['toml'], lineComment: '#' },
  {
    id: 'ini',
    name: 'INI / config',
    extensions: ['ini', 'cfg', 'conf', 'config', 'properties', 'desktop', 'service', 'reg'],
    lineComment: ';',
    filenames: ['.editorconfig', '.gitconfig', '.npmrc'],
  },
  {
    id: 'env',
    name: 'Environment file',
    extensions: ['env', 'dotenv'],
    lineComment: '#',
    filenames: ['.env', '.env.local', '.env.development', '.env.production'],
  },
  { id: 'csv', name: 'CSV', extensions: ['csv', 'tsv'] },
  { id: 'diff', name: 'Diff / patch', extensions: ['diff', 'patch'] },
  { id: 'batch', name: 'Windows batch', extensions: ['bat', 'cmd'] },
  { id: 'dockerfile', name: 'Dockerfile', extensions: [], lineComment: '#', filenames: ['Dockerfile'] },
  {
    id: 'makefile',
    name: 'Makefile',
    extensions: [],
    lineComment: '#',
    basenames: ['makefile', 'gnumakefile', 'cmakelists'],
  },
];
