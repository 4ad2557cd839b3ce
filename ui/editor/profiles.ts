// Settings of the generic lexer per language: comment markers, string delimiters, the number
// and variable switches, and the word sets built from the vocabulary tables.
import { vocabulary } from './vocabulary';

/** How the generic lexer reads one language. */
export interface LexProfile {
  /** Words coloured as keyword (upper case when `caseInsensitive`). */
  readonly keywords: ReadonlySet<string>;
  /** Words coloured as type. */
  readonly types: ReadonlySet<string>;
  /** Words coloured as constant. */
  readonly constants: ReadonlySet<string>;
  /** Markers that start a comment running to the end of the line, tried in order, with case. */
  readonly lineComments: readonly string[];
  /** Opener and closer of a comment that may span lines, or null. */
  readonly blockComment: readonly [open: string, close: string] | null;
  /** One-character delimiters of strings with backslash escapes. */
  readonly strings: readonly string[];
  /** Three-character delimiters of strings without escapes that may span lines. */
  readonly tripleStrings: readonly string[];
  /** Numeric literals are recognised. */
  readonly numbers: boolean;
  /** "$name" and "%...%" are variables. */
  readonly dollarVars: boolean;
  /** Words are compared in upper case. */
  readonly caseInsensitive: boolean;
}

/** The language ids served by the generic lexer. */
export const lexedLanguages: readonly string[] = [
  'rust', 'javascript', 'typescript', 'jsx', 'tsx', 'json', 'jsonc', 'css', 'scss', 'less',
  'python', 'c', 'cpp', 'csharp', 'java', 'kotlin', 'go', 'php', 'ruby', 'swift', 'sql', 'shell',
  'powershell', 'lua', 'dart', 'toml', 'batch', 'dockerfile', 'makefile', 'r', 'perl',
];

type Syntax = Omit<LexProfile, 'keywords' | 'types' | 'constants' | 'caseInsensitive'>;

const DQ = '"';
const SQ = "'";
const BT = '`';

// Most C-family and web languages share this syntax; it also serves any id not listed below.
const cLikeSyntax: Syntax = {
  lineComments: ['//'],
  blockComment: ['/*', '*/'],
  strings: [DQ, SQ, BT],
  tripleStrings: [],
  numbers: true,
  dollarVars: false,
};

const hashCommentSyntax: Syntax = {
  lineComments: ['#'],
  blockComment: null,
  strings: [DQ, SQ],
  tripleStrings: [],
  numbers: false,
  dollarVars: true,
};

const syntaxById: Readonly<Record<string, Syntax>> = {
  python: { ...hashCommentSyntax, tripleStrings: ['"""', "'''"], numbers: true, dollarVars: false },
  sql: { ...cLikeSyntax, lineComments: ['--'], strings: [SQ] },
  shell: hashCommentSyntax,
  powershell: { ...hashCommentSyntax, numbers: true },
  batch: { ...hashCommentSyntax, lineComments: ['rem', '::'], strings: [] },
  makefile: hashCommentSyntax,
  dockerfile: hashCommentSyntax,
  lua: { ...cLikeSyntax, lineComments: ['--'], blockComment: ['--[[', ']]'], strings: [DQ, SQ] },
  ruby: { ...cLikeSyntax, lineComments: ['#'], blockComment: ['=begin', '=end'], strings: [DQ, SQ] },
  json: { ...cLikeSyntax, lineComments: [], blockComment: null, strings: [DQ] },
  jsonc: { ...cLikeSyntax, strings: [DQ] },
  toml: { ...cLikeSyntax, lineComments: ['#'], blockComment: null, strings: [DQ, SQ] },
  php: { ...cLikeSyntax, lineComments: ['//', '#'], strings: [DQ, SQ], dollarVars: true },
  // Braces and C-like strings, but "#" comments: "//" is an operator in both.
  perl: { ...cLikeSyntax, lineComments: ['#'], blockComment: null, dollarVars: true },
  r: { ...cLikeSyntax, lineComments: ['#'], blockComment: null },
};

// Words of these languages compare without regard to case, so their sets are kept in upper case.
const caseInsensitiveIds: ReadonlySet<string> = new Set(['sql', 'batch', 'dockerfile']);

const profileCache = new Map<string, LexProfile>();

function wordSet(words: readonly string[] | undefined, upper: boolean): ReadonlySet<string> {
  const list = words ?? [];
  return new Set(upper ? list.map((w) => w.toUpperCase()) : list);
}

/** True when the vocabulary gives the language a non-empty keyword set. */
export function hasKeywords(languageId: string): boolean {
  const keywords = Object.hasOwn(vocabulary, languageId) ? vocabulary[languageId].keywords : undefined;
  return keywords !== undefined && keywords.length > 0;
}

/**
 * The lexer profile of a language id. Ids without a row of their own get the C-like syntax
 * ("//" and "/* ... *\/" comments, three quote kinds, numbers) and the vocabulary of the id,
 * empty when it has none. Profiles are built once per id and shared; treat them as read-only.
 */
export function profileFor(languageId: string): LexProfile {
  const cached = profileCache.get(languageId);
  if (cached) return cached;
  const syntax = Object.hasOwn(syntaxById, languageId) ? syntaxById[languageId] : cLikeSyntax;
  const words = Object.hasOwn(vocabulary, languageId) ? vocabulary[languageId] : {};
  const caseInsensitive = caseInsensitiveIds.has(languageId);
  const profile: LexProfile = Object.freeze({
    ...syntax,
    keywords: wordSet(words.keywords, caseInsensitive),
    types: wordSet(words.types, caseInsensitive),
    constants: wordSet(words.constants, caseInsensitive),
    caseInsensitive,
  });
  // Only the known ids are kept, so that look-ups of stray ids cannot grow the cache.
  if (lexedLanguages.includes(languageId) || Object.hasOwn(vocabulary, languageId)) {
    profileCache.set(languageId, profile);
  }
  return profile;
}
