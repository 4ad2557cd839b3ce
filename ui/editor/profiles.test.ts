import { describe, expect, it } from 'vitest';
import { lexedLanguages, profileFor } from './profiles';

const DQ = '"';
const SQ = "'";
const BT = '`';

describe('profileFor', () => {
  it.each([
    ['python', ['#'], null, [DQ, SQ], ['"""', "'''"], true, false, false],
    ['sql', ['--'], ['/*', '*/'], [SQ], [], true, false, true],
    ['shell', ['#'], null, [DQ, SQ], [], false, true, false],
    ['powershell', ['#'], null, [DQ, SQ], [], true, true, false],
    ['batch', ['rem', '::'], null, [], [], false, true, true],
    ['makefile', ['#'], null, [DQ, SQ], [], false, true, false],
    ['dockerfile', ['#'], null, [DQ, SQ], [], false, true, true],
    ['lua', ['--'], ['--[[', ']]'], [DQ, SQ], [], true, false, false],
    ['ruby', ['#'], ['=begin', '=end'], [DQ, SQ], [], true, false, false],
    ['json', [], null, [DQ], [], true, false, false],
    ['jsonc', ['//'], ['/*', '*/'], [DQ], [], true, false, false],
    ['toml', ['#'], null, [DQ, SQ], [], true, false, false],
    ['php', ['//', '#'], ['/*', '*/'], [DQ, SQ], [], true, true, false],
    ['rust', ['//'], ['/*', '*/'], [DQ, SQ, BT], [], true, false, false],
    ['perl', ['#'], null, [DQ, SQ, BT], [], true, true, false],
    ['r', ['#'], null, [DQ, SQ, BT], [], true, false, false],
    ['no-such-language', ['//'], ['/*', '*/'], [DQ, SQ, BT], [], true, false, false],
  ])('gives %s its comment, string and switch settings', (id, lineComments, blockComment, strings, tripleStrings, numbers, dollarVars, caseInsensitive) => {
    const profile = profileFor(id);
    expect({
      lineComments: profile.lineComments,
      blockComment: profile.blockComment,
      strings: profile.strings,
      tripleStrings: profile.tripleStrings,
      numbers: profile.numbers,
      dollarVars: profile.dollarVars,
      caseInsensitive: profile.caseInsensitive,
    }).toEqual({ lineComments, blockComment, strings, tripleStrings, numbers, dollarVars, caseInsensitive });
  });

  it('keeps the word sets of the case-insensitive languages in upper case', () => {
    expect(profileFor('batch').keywords.has('ECHO')).toBe(true);
    expect(profileFor('batch').keywords.has('echo')).toBe(false);
    expect(profileFor('dockerfile').keywords.has('FROM')).toBe(true);
    expect(profileFor('sql').keywords.has('SELECT')).toBe(true);
  });

  it.each([
    ['json', ['true', 'false', 'null']],
    ['jsonc', ['true', 'false', 'null']],
    ['toml', ['true', 'false']],
  ])('gives %s only the constants %j', (id, constants) => {
    const profile = profileFor(id);
    expect([...profile.constants]).toEqual(constants);
    expect(profile.keywords.size + profile.types.size).toBe(0);
  });

  it.each(['jsx', 'tsx', 'css', 'scss', 'less', 'r', 'perl', 'no-such-language'])('gives %s empty word sets', (id) => {
    const profile = profileFor(id);
    expect(profile.keywords.size + profile.types.size + profile.constants.size).toBe(0);
  });

  it('keeps a word that several sets list in each of them; the lexer decides which wins', () => {
    const lua = profileFor('lua');
    expect([lua.keywords.has('nil'), lua.types.has('nil'), lua.constants.has('nil')]).toEqual([true, true, true]);
  });

  it('answers the same profile object for the same id', () => {
    expect(profileFor('go')).toBe(profileFor('go'));
  });
});

describe('lexedLanguages', () => {
  it('lists the 31 ids of the generic lexer once each', () => {
    expect(lexedLanguages).toHaveLength(31);
    expect(new Set(lexedLanguages).size).toBe(31);
    for (const id of ['html', 'xml', 'markdown', 'yaml', 'ini', 'env', 'diff', 'log', 'plaintext', 'csv']) {
      expect(lexedLanguages).not.toContain(id);
    }
  });
});
