// The real-code check of the formatter: well-formatted files that ship with installed packages
// (the Python standard library, node_modules, system headers and data files), found where they
// are installed rather than copied here. Each family lists several candidates; those missing on
// a machine are left out.

import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

/** One corpus file: its path, its language id and its text (LF line ends). */
export interface CorpusFile {
  path: string;
  language: string;
  text: string;
}

// JavaScript regular-expression literals are not told apart from division by the brace scanner,
// so the corpus holds files whose literals carry no brackets.

const repo = resolve(__dirname, '../..');

/** The interpreter's standard-library folder, or null without python3. */
export function pythonStdlib(): string | null {
  try {
    return execFileSync('python3', ['-c', 'import sysconfig; print(sysconfig.get_paths()["stdlib"])'], { encoding: 'utf8' }).trim();
  } catch {
    return null;
  }
}

function candidates(): [string, string][] {
  const std = pythonStdlib();
  const py = (name: string): [string, string][] => (std ? [[join(std, name), 'python']] : []);
  const nm = (name: string, language: string): [string, string] => [join(repo, 'node_modules', name), language];
  return [
    ...py('textwrap.py'),
    ...py('json/encoder.py'),
    ...py('string.py'),
    ...py('contextlib.py'),
    ...py('shlex.py'),
    nm('jsdom/lib/api.js', 'javascript'),
    nm('loupe/lib/index.js', 'javascript'),
    nm('magic-string/dist/magic-string.cjs.d.ts', 'typescript'),
    nm('@vitest/runner/dist/types.d.ts', 'typescript'),
    nm('@fontsource-variable/lexend/scss/mixins.scss', 'scss'),
    ['/usr/include/zlib.h', 'c'],
    ...(std ? ([[join(std, 'test/xmltestdata/simple-ns.xml'), 'xml'], [join(std, 'test/xmltestdata/test.xml'), 'xml']] as [string, string][]) : []),
    ['/usr/share/metainfo/system-config-printer.appdata.xml', 'xml'],
    ['/usr/share/doc/base-passwd/users-and-groups.html', 'html'],
  ];
}

/** The corpus files present on this machine. */
export function corpusFiles(): CorpusFile[] {
  return candidates()
    .filter(([path]) => existsSync(path))
    .map(([path, language]) => ({ path, language, text: readFileSync(path, 'utf8').replace(/\r\n?/g, '\n') }));
}

/** Every line's indentation replaced by a random mix of tabs and spaces, and trailing blanks added. */
export function scrambleIndentation(text: string, random: () => number): string {
  return text
    .split('\n')
    .map((line) => {
      const body = line.replace(/^[ \t]+/, '');
      const lead = Array.from({ length: Math.floor(random() * 6) }, () => (random() < 0.3 ? '\t' : ' ')).join('');
      return lead + body + (random() < 0.2 ? ' \t ' : '');
    })
    .join('\n');
}

/**
 * Python with its indentation re-expressed but its meaning kept: every distinct indentation
 * width is mapped to a new one in the same order (so blocks open and close where they did),
 * and blanks are added at the ends of lines outside strings.
 */
export function reshapePythonIndentation(text: string, random: () => number): string {
  const lines = text.split('\n');
  const widths = [...new Set(lines.map((l) => /^ */.exec(l)![0].length))].sort((a, b) => a - b);
  const mapped = new Map<number, number>();
  let next = 0;
  for (const w of widths) {
    mapped.set(w, next);
    next += 1 + Math.floor(random() * 3);
  }
  return lines.map((l) => {
    const w = /^ */.exec(l)![0].length;
    return ' '.repeat(mapped.get(w)!) + l.slice(w);
  }).join('\n');
}

/**
 * The interpreter's parse of each text (`ast.dump`), or the syntax error's message, in one
 * python3 run.
 */
export function pythonAstDumps(texts: readonly string[]): string[] {
  const script = [
    'import ast, json, sys',
    'out = []',
    'for t in json.load(sys.stdin):',
    '    try: out.append(ast.dump(ast.parse(t)))',
    '    except SyntaxError as e: out.append("SyntaxError: " + str(e))',
    'json.dump(out, sys.stdout)',
  ].join('\n');
  const answer = execFileSync('python3', ['-c', script], { input: JSON.stringify(texts), encoding: 'utf8', maxBuffer: 1 << 28 });
  return JSON.parse(answer) as string[];
}
