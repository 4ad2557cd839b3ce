// The keyword, type and constant words of every language with a vocabulary, keyed by language
// id. Pure data: the lexer profiles turn these lists into sets (upper-cased for the languages whose
// words compare without regard to case). A language missing here, or a missing list, has an empty
// set. Entries with a character that cannot occur in a word ("defined?", "non-sealed") are kept as
// written; they simply never match.

/** The three word lists of one language; a missing list is empty. */
export interface Vocabulary {
  readonly keywords?: readonly string[];
  readonly types?: readonly string[];
  readonly constants?: readonly string[];
}

/** Word lists by language id. */
export const vocabulary: Readonly<Record<string, Vocabulary>> = {
  rust: {
    keywords: [
      'as', 'async', 'await', 'break', 'const', 'continue', 'crate', 'dyn', 'else', 'enum', 'extern',
      'fn', 'for', 'if', 'impl', 'in', 'let', 'loop', 'match', 'mod', 'move', 'mut', 'pub', 'ref',
      'return', 'self', 'Self', 'static', 'struct', 'super', 'trait', 'type', 'unsafe', 'use',
      'where', 'while', 'macro_rules', 'macro',
    ],
    types: [
      'bool', 'char', 'str', 'String', 'i8', 'i16', 'i32', 'i64', 'i128', 'isize', 'u8', 'u16', 'u32',
      'u64', 'u128', 'usize', 'f32', 'f64', 'Vec', 'Option', 'Result', 'Box', 'Rc', 'Arc', 'HashMap',
      'HashSet', 'BTreeMap', 'BTreeSet', 'Iterator', 'Path', 'PathBuf', 'Cow', 'OsString', 'OsStr',
      'Never',
    ],
    constants: ['true', 'false', 'Some', 'None', 'Ok', 'Err'],
  },
  javascript: {
    keywords: [
      'as', 'async', 'await', 'break', 'case', 'catch', 'class', 'const', 'continue', 'debugger',
      'default', 'delete', 'do', 'else', 'export', 'extends', 'finally', 'for', 'from', 'function',
      'get', 'if', 'import', 'in', 'instanceof', 'let', 'new', 'of', 'return', 'set', 'static',
      'super', 'switch', 'this', 'throw', 'try', 'typeof', 'var', 'void', 'while', 'with', 'yield',
    ],
    types: [
      'Array', 'Object', 'Function', 'Number', 'String', 'Boolean', 'Symbol', 'BigInt', 'Date',
      'RegExp', 'Map', 'Set', 'Promise', 'Error', 'JSON', 'Math', 'Intl', 'ArrayBuffer', 'DataView',
      'TypedArray', 'WeakMap', 'WeakSet', 'Proxy', 'Reflect',
    ],
    constants: ['true', 'false', 'null', 'undefined', 'NaN', 'Infinity'],
  },
  typescript: {
    keywords: [
      'as', 'async', 'await', 'break', 'case', 'catch', 'class', 'const', 'continue', 'debugger',
      'default', 'declare', 'delete', 'do', 'else', 'enum', 'export', 'extends', 'finally', 'for',
      'from', 'function', 'get', 'if', 'implements', 'import', 'in', 'infer', 'instanceof',
      'interface', 'is', 'keyof', 'let', 'namespace', 'new', 'of', 'private', 'protected', 'public',
      'readonly', 'return', 'satisfies', 'set', 'static', 'super', 'switch', 'this', 'throw', 'try',
      'type', 'typeof', 'var', 'void', 'while', 'with', 'yield', 'abstract', 'asserts',
    ],
    types: [
      'string', 'number', 'boolean', 'any', 'unknown', 'never', 'void', 'object', 'symbol', 'bigint',
      'undefined', 'null', 'Array', 'Object', 'Function', 'Record', 'Partial', 'Required', 'Readonly',
      'Pick', 'Omit', 'Promise', 'Map', 'Set', 'Date', 'RegExp',
    ],
    constants: ['true', 'false', 'null', 'undefined', 'NaN', 'Infinity'],
  },
  python: {
    keywords: [
      'and', 'as', 'assert', 'async', 'await', 'break', 'case', 'class', 'continue', 'def', 'del',
      'elif', 'else', 'except', 'finally', 'for', 'from', 'global', 'if', 'import', 'in', 'is',
      'lambda', 'match', 'nonlocal', 'not', 'or', 'pass', 'raise', 'return', 'try', 'while', 'with',
      'yield',
    ],
    types: [
      'str', 'int', 'float', 'bool', 'list', 'dict', 'set', 'tuple', 'bytes', 'bytearray',
      'frozenset', 'object', 'type', 'None', 'range', 'slice', 'memoryview', 'complex',
    ],
    constants: ['True', 'False', 'None', 'Ellipsis', 'NotImplemented'],
  },
  c: {
    keywords: [
      'auto', 'break', 'case', 'const', 'continue', 'default', 'do', 'else', 'enum', 'extern', 'for',
      'goto', 'if', 'inline', 'register', 'restrict', 'return', 'sizeof', 'static', 'struct',
      'switch', 'typedef', 'union', 'volatile', 'while', '_Atomic', '_Bool', '_Static_assert',
      '_Thread_local',
    ],
    types: [
      'char', 'short', 'int', 'long', 'float', 'double', 'void', 'signed', 'unsigned', 'size_t',
      'ssize_t', 'int8_t', 'int16_t', 'int32_t', 'int64_t', 'uint8_t', 'uint16_t', 'uint32_t',
      'uint64_t', 'wchar_t', 'bool', 'FILE', 'va_list', 'ptrdiff_t',
    ],
    constants: ['NULL', 'EOF'],
  },
  cpp: {
    keywords: [
      'alignas', 'alignof', 'auto', 'break', 'case', 'catch', 'class', 'const', 'consteval',
      'constexpr', 'constinit', 'continue', 'decltype', 'default', 'delete', 'do', 'else', 'enum',
      'explicit', 'export', 'extern', 'false', 'final', 'for', 'friend', 'goto', 'if', 'inline',
      'mutable', 'namespace', 'new', 'noexcept', 'nullptr', 'operator', 'override', 'private',
      'protected', 'public', 'register', 'return', 'sizeof', 'static', 'struct', 'switch', 'template',
      'this', 'throw', 'try', 'typedef', 'typename', 'union', 'using', 'virtual', 'volatile', 'while',
    ],
    types: [
      'bool', 'char', 'short', 'int', 'long', 'float', 'double', 'void', 'signed', 'unsigned',
      'size_t', 'wchar_t', 'char8_t', 'char16_t', 'char32_t', 'std', 'string', 'wstring', 'vector',
      'map', 'unordered_map', 'set', 'unordered_set', 'pair', 'tuple', 'optional', 'variant',
      'unique_ptr', 'shared_ptr', 'weak_ptr', 'string_view', 'span',
    ],
    constants: ['true', 'false', 'nullptr', 'NULL'],
  },
  csharp: {
    keywords: [
      'abstract', 'as', 'async', 'await', 'base', 'break', 'case', 'catch', 'checked', 'class',
      'const', 'continue', 'default', 'delegate', 'do', 'else', 'enum', 'event', 'explicit', 'extern',
      'finally', 'fixed', 'for', 'foreach', 'goto', 'if', 'implicit', 'in', 'interface', 'internal',
      'is', 'lock', 'namespace', 'new', 'out', 'override', 'params', 'partial', 'private',
      'protected', 'public', 'readonly', 'record', 'ref', 'return', 'sealed', 'sizeof', 'stackalloc',
      'static', 'struct', 'switch', 'this', 'throw', 'try', 'typeof', 'unchecked', 'unsafe', 'using',
      'virtual', 'volatile', 'while', 'yield', 'value', 'get', 'set', 'init',
    ],
    types: [
      'bool', 'byte', 'sbyte', 'char', 'decimal', 'double', 'float', 'int', 'uint', 'long', 'ulong',
      'short', 'ushort', 'object', 'string', 'dynamic', 'var', 'void', 'DateTime', 'List',
      'Dictionary', 'IEnumerable', 'Task', 'ValueTask',
    ],
    constants: ['true', 'false', 'null'],
  },
  java: {
    keywords: [
      'abstract', 'assert', 'break', 'case', 'catch', 'class', 'const', 'continue', 'default', 'do',
      'else', 'enum', 'exports', 'extends', 'final', 'finally', 'for', 'goto', 'if', 'implements',
      'import', 'instanceof', 'interface', 'module', 'native', 'new', 'package', 'private',
      'protected', 'public', 'record', 'return', 'sealed', 'static', 'strictfp', 'super', 'switch',
      'synchronized', 'this', 'throw', 'throws', 'transient', 'try', 'var', 'volatile', 'while',
      'yield', 'permits', 'non-sealed',
    ],
    types: [
      'boolean', 'byte', 'char', 'double', 'float', 'int', 'long', 'short', 'void', 'String',
      'Object', 'List', 'Map', 'Set', 'Integer', 'Long', 'Double', 'Boolean', 'Character', 'Byte',
      'Short', 'Float', 'ArrayList', 'HashMap', 'HashSet',
    ],
    constants: ['true', 'false', 'null'],
  },
  kotlin: {
    keywords: [
      'as', 'break', 'by', 'catch', 'class', 'companion', 'const', 'constructor', 'continue',
      'crossinline', 'data', 'do', 'else', 'enum', 'final', 'finally', 'for', 'fun', 'get', 'if',
      'import', 'in', 'infix', 'init', 'inline', 'inner', 'interface', 'internal', 'is', 'lateinit',
      'lazy', 'noinline', 'object', 'open', 'operator', 'out', 'override', 'package', 'private',
      'protected', 'public', 'reified', 'return', 'sealed', 'set', 'super', 'suspend', 'tailrec',
      'this', 'throw', 'try', 'typealias', 'val', 'var', 'vararg', 'when', 'where', 'while',
    ],
    types: [
      'Int', 'Long', 'Short', 'Byte', 'Double', 'Float', 'Char', 'Boolean', 'String', 'Unit',
      'Nothing', 'Any', 'List', 'Map', 'Set', 'Array', 'MutableList', 'MutableMap', 'MutableSet',
    ],
    constants: ['true', 'false', 'null'],
  },
  go: {
    keywords: [
      'break', 'case', 'chan', 'const', 'continue', 'default', 'defer', 'else', 'fallthrough', 'for',
      'func', 'go', 'goto', 'if', 'import', 'interface', 'map', 'package', 'range', 'return',
      'select', 'struct', 'switch', 'type', 'var',
    ],
    types: [
      'bool', 'byte', 'complex64', 'complex128', 'error', 'float32', 'float64', 'int', 'int8',
      'int16', 'int32', 'int64', 'rune', 'string', 'uint', 'uint8', 'uint16', 'uint32', 'uint64',
      'uintptr', 'any',
    ],
    constants: ['true', 'false', 'nil', 'iota'],
  },
  php: {
    keywords: [
      'abstract', 'and', 'array', 'as', 'break', 'callable', 'case', 'catch', 'class', 'clone',
      'const', 'continue', 'declare', 'default', 'do', 'echo', 'else', 'elseif', 'empty',
      'enddeclare', 'endfor', 'endforeach', 'endif', 'endswitch', 'endwhile', 'enum', 'extends',
      'final', 'finally', 'fn', 'for', 'foreach', 'function', 'global', 'goto', 'if', 'implements',
      'include', 'include_once', 'instanceof', 'insteadof', 'interface', 'isset', 'list', 'match',
      'namespace', 'new', 'or', 'print', 'private', 'protected', 'public', 'readonly', 'require',
      'require_once', 'return', 'static', 'switch', 'throw', 'trait', 'try', 'unset', 'use', 'var',
      'while', 'xor', 'yield',
    ],
    types: [
      'bool', 'boolean', 'int', 'integer', 'float', 'double', 'string', 'array', 'object', 'callable',
      'iterable', 'mixed', 'void', 'null', 'never', 'resource', 'scalar',
    ],
    constants: ['true', 'false', 'null'],
  },
  ruby: {
    keywords: [
      'alias', 'and', 'begin', 'break', 'case', 'class', 'def', 'defined?', 'do', 'else', 'elsif',
      'end', 'ensure', 'for', 'if', 'in', 'module', 'next', 'not', 'or', 'redo', 'rescue', 'retry',
      'return', 'self', 'super', 'then', 'undef', 'unless', 'until', 'when', 'while', 'yield',
      'require', 'require_relative', 'include', 'extend', 'attr_accessor', 'attr_reader',
      'attr_writer', 'lambda', 'proc', 'raise', 'puts', 'print', 'gets',
    ],
    types: [
      'String', 'Integer', 'Float', 'Array', 'Hash', 'Symbol', 'Object', 'Class', 'Module', 'Proc',
      'Range', 'Regexp', 'Time', 'Date', 'Enumerable', 'Exception', 'Struct',
    ],
    constants: ['true', 'false', 'nil'],
  },
  swift: {
    keywords: [
      'as', 'associatedtype', 'break', 'case', 'catch', 'class', 'continue', 'convenience', 'default',
      'defer', 'deinit', 'didSet', 'do', 'else', 'enum', 'extension', 'fallthrough', 'final', 'for',
      'func', 'get', 'guard', 'if', 'import', 'in', 'indirect', 'init', 'inout', 'internal', 'is',
      'lazy', 'let', 'mutating', 'open', 'operator', 'override', 'precedencegroup', 'private',
      'protocol', 'public', 'repeat', 'required', 'rethrows', 'return', 'self', 'set', 'static',
      'struct', 'subscript', 'super', 'switch', 'throw', 'throws', 'try', 'typealias', 'unowned',
      'var', 'weak', 'where', 'while', 'willSet',
    ],
    types: [
      'Int', 'Int8', 'Int16', 'Int32', 'Int64', 'UInt', 'UInt8', 'UInt16', 'UInt32', 'UInt64',
      'Double', 'Float', 'Bool', 'String', 'Character', 'Array', 'Dictionary', 'Set', 'Optional',
      'Void', 'Any', 'AnyObject', 'Never', 'Range',
    ],
    constants: ['true', 'false', 'nil'],
  },
  sql: {
    keywords: [
      'ADD', 'ALL', 'ALTER', 'AND', 'AS', 'ASC', 'BETWEEN', 'BY', 'CASE', 'CHECK', 'COLUMN',
      'CONSTRAINT', 'CREATE', 'CROSS', 'DEFAULT', 'DELETE', 'DESC', 'DISTINCT', 'DROP', 'ELSE', 'END',
      'EXISTS', 'FOREIGN', 'FROM', 'FULL', 'GROUP', 'HAVING', 'IN', 'INDEX', 'INNER', 'INSERT',
      'INTO', 'IS', 'JOIN', 'KEY', 'LEFT', 'LIKE', 'LIMIT', 'NOT', 'NULL', 'OFFSET', 'ON', 'OR',
      'ORDER', 'OUTER', 'PRIMARY', 'REFERENCES', 'RIGHT', 'SELECT', 'SET', 'TABLE', 'THEN', 'TRIGGER',
      'UNION', 'UNIQUE', 'UPDATE', 'VALUES', 'VIEW', 'WHEN', 'WHERE',
    ],
  },
  shell: {
    keywords: [
      'case', 'do', 'done', 'echo', 'elif', 'else', 'esac', 'eval', 'exec', 'exit', 'export', 'fi',
      'for', 'function', 'if', 'in', 'local', 'printf', 'read', 'readonly', 'return', 'select', 'set',
      'shift', 'source', 'then', 'trap', 'unset', 'until', 'while', 'break', 'continue',
    ],
    constants: ['true', 'false'],
  },
  powershell: {
    keywords: [
      'begin', 'break', 'catch', 'class', 'continue', 'data', 'do', 'dynamicparam', 'else', 'elseif',
      'end', 'enum', 'exit', 'filter', 'finally', 'for', 'foreach', 'from', 'function', 'if', 'in',
      'param', 'process', 'return', 'switch', 'throw', 'trap', 'try', 'until', 'using', 'while',
      'where',
    ],
  },
  lua: {
    keywords: [
      'and', 'break', 'do', 'else', 'elseif', 'end', 'false', 'for', 'function', 'goto', 'if', 'in',
      'local', 'nil', 'not', 'or', 'repeat', 'return', 'then', 'true', 'until', 'while',
    ],
    types: ['string', 'number', 'table', 'boolean', 'function', 'thread', 'userdata', 'nil'],
    constants: ['true', 'false', 'nil'],
  },
  dart: {
    keywords: [
      'abstract', 'as', 'assert', 'async', 'await', 'break', 'case', 'catch', 'class', 'const',
      'continue', 'covariant', 'default', 'deferred', 'do', 'dynamic', 'else', 'enum', 'export',
      'extends', 'extension', 'external', 'factory', 'final', 'finally', 'for', 'Function', 'get',
      'hide', 'if', 'implements', 'import', 'in', 'interface', 'is', 'late', 'library', 'mixin',
      'new', 'null', 'on', 'operator', 'part', 'required', 'rethrow', 'return', 'set', 'show',
      'static', 'super', 'switch', 'sync', 'this', 'throw', 'try', 'typedef', 'var', 'void', 'while',
      'with', 'yield',
    ],
    types: [
      'int', 'double', 'num', 'bool', 'String', 'List', 'Map', 'Set', 'Object', 'dynamic', 'void',
      'Future', 'Stream', 'Iterable', 'Duration', 'DateTime', 'Uri', 'RegExp',
    ],
    constants: ['true', 'false', 'null'],
  },
  batch: {
    keywords: [
      'call', 'cd', 'chcp', 'choice', 'cls', 'copy', 'del', 'echo', 'else', 'endlocal', 'errorlevel',
      'exit', 'for', 'goto', 'if', 'in', 'md', 'move', 'pause', 'rd', 'rem', 'ren', 'set', 'setlocal',
      'shift', 'start', 'type',
    ],
  },
  dockerfile: {
    keywords: [
      'ADD', 'ARG', 'CMD', 'COPY', 'ENTRYPOINT', 'ENV', 'EXPOSE', 'FROM', 'HEALTHCHECK', 'LABEL',
      'MAINTAINER', 'ONBUILD', 'RUN', 'SHELL', 'STOPSIGNAL', 'USER', 'VOLUME', 'WORKDIR',
    ],
  },
  makefile: {
    keywords: [
      'define', 'else', 'endif', 'export', 'ifeq', 'ifneq', 'ifdef', 'ifndef', 'include', 'override',
      'unexport', 'vpath', 'wildcard', 'foreach', 'call', 'shell', 'eval', 'filter', 'patsubst',
      'subst', 'strip', 'findstring', 'sort', 'word', 'words', 'firstword', 'lastword', 'origin',
      'flavor', 'error', 'warning',
    ],
  },
  json: {
    constants: ['true', 'false', 'null'],
  },
  jsonc: {
    constants: ['true', 'false', 'null'],
  },
  toml: {
    constants: ['true', 'false'],
  },
};
