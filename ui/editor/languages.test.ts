import { describe, expect, it } from 'vitest';
import {
  detectLanguage,
  extensionOf,
  languageByExtension,
  languageByFileName,
  languageById,
  languageFromContent,
  languages,
  pickableLanguages,
  plainTextLanguage,
} from './languages';

const idOf = (language: { id: string } | null): string | null => language?.id ?? null;

describe('the catalogue', () => {
  it('holds 41 languages with plain text first and makefile last', () => {
    expect(languages).toHaveLength(41);
    expect(languages[0].id).toBe('plaintext');
    expect(languages[40].id).toBe('makefile');
    expect(plainTextLanguage).toBe(languages[0]);
  });

  it('never repeats an id, an extension, a file name or a base name', () => {
    for (const keysOf of [
      (l: (typeof languages)[number]) => [l.id],
      (l: (typeof languages)[number]) => l.extensions,
      (l: (typeof languages)[number]) => (l.filenames ?? []).map((n) => n.toLowerCase()),
      (l: (typeof languages)[number]) => l.basenames ?? [],
    ]) {
      const keys = languages.flatMap(keysOf);
      expect(new Set(keys).size).toBe(keys.length);
    }
  });

  it('keeps every extension in lower case without a dot', () => {
    for (const extension of languages.flatMap((l) => l.extensions)) {
      expect(extension).toMatch(/^[a-z0-9]+$/);
    }
  });

  it('lists all 41 languages for the picker, in catalogue order', () => {
    expect(pickableLanguages().map((l) => l.id)).toEqual(languages.map((l) => l.id));
  });

  it.each([
    ['rust', '//'],
    ['python', '#'],
    ['sql', '--'],
    ['ini', ';'],
    ['dockerfile', '#'],
    ['html', undefined],
    ['batch', undefined],
    ['json', undefined],
  ])('gives %s the line-comment marker %j', (id, marker) => {
    expect(languageById(id).lineComment).toBe(marker);
  });
});

describe('languageById', () => {
  it('finds a record by its id and falls back to plain text', () => {
    expect(languageById('csharp').name).toBe('C#');
    expect(languageById('diff').name).toBe('Diff / patch');
    expect(languageById('nope')).toBe(plainTextLanguage);
    expect(languageById('')).toBe(plainTextLanguage);
    expect(languageById('toString')).toBe(plainTextLanguage);
  });
});

describe('extensionOf', () => {
  it.each([
    ['main.rs', 'rs'],
    ['archive.tar.GZ', 'gz'],
    ['README', ''],
    ['.bashrc', ''],
    ['.env.local', 'local'],
    ['name.', ''],
    ['.', ''],
    ['', ''],
  ])('%j has the extension %j', (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });
});

describe('languageByExtension', () => {
  it.each([
    ['ts', 'typescript'],
    ['TSX', 'tsx'],
    ['Md', 'markdown'],
    ['webmanifest', 'json'],
    ['h', 'c'],
    ['ino', 'cpp'],
    ['vue', 'html'],
    ['csproj', 'xml'],
    ['ps1xml', 'powershell'],
    ['rmd', 'r'],
    ['reg', 'ini'],
    ['dotenv', 'env'],
    ['tsv', 'csv'],
    ['cmd', 'batch'],
  ])('%s is %s', (extension, id) => {
    expect(idOf(languageByExtension(extension))).toBe(id);
  });

  it.each(['', 'exe', 'dockerfile', 'makefile'])('%j finds nothing', (extension) => {
    expect(languageByExtension(extension)).toBeNull();
  });
});

describe('languageByFileName', () => {
  it.each([
    ['.bashrc', 'shell'],
    ['.ZSHRC', 'shell'],
    ['.profile', 'shell'],
    ['.editorconfig', 'ini'],
    ['.npmrc', 'ini'],
    ['.env', 'env'],
    ['.env.local', 'env'],
    ['.env.production', 'env'],
    ['Dockerfile', 'dockerfile'],
    ['dockerfile', 'dockerfile'],
    ['DOCKERFILE.dev', 'dockerfile'],
    ['Dockerfile-alpine', 'dockerfile'],
    ['dockerfile.prod.arm', 'dockerfile'],
    ['Makefile', 'makefile'],
    ['GNUmakefile', 'makefile'],
    ['makefile.am', 'makefile'],
    ['CMakeLists.txt', 'makefile'],
    ['cmakelists', 'makefile'],
  ])('%s is %s', (name, id) => {
    expect(idOf(languageByFileName(name))).toBe(id);
  });

  it.each(['.gitignore', 'main.rs', '.env.staging', 'my.makefile', 'Makefile.in.bak', 'build.dockerfile', ''])(
    '%j is not named by its file name',
    (name) => {
      expect(languageByFileName(name)).toBeNull();
    },
  );
});

describe('languageFromContent', () => {
  it.each([
    ['#!/usr/bin/env node\nconsole.log(1)', 'javascript'],
    ['#!/usr/local/bin/NodeJS', 'javascript'],
    ['#!/usr/bin/python3', 'python'],
    ['#!/usr/bin/env ruby -w', 'ruby'],
    ['#!/bin/sh', 'shell'],
    ['#!/usr/bin/env zsh', 'shell'],
    ['#!/bin/dash -e', 'shell'],
    ['#!/usr/bin/perl -w', 'perl'],
    // A shebang that names both node and python picks the earlier entry.
    ['#!/usr/bin/env node --python', 'javascript'],
    // "nodemon" and "shell" are not the whole words node and sh.
    ['#!/usr/bin/nodemon', 'shell'],
    // A shebang naming no known interpreter is a shell script.
    ['#!/opt/tool/run', 'shell'],
    ['#!', 'shell'],
    ['<!DOCTYPE html>\n<html>', 'html'],
    ['<!doctype HTML><html>', 'html'],
    ['<?xml version="1.0"?>', 'xml'],
    ['<?php echo 1;', 'php'],
    ['2024-03-01 12:00 debug: start', 'log'],
    ['[Error] disk full', 'log'],
    ['job finished, warning=0', 'log'],
    ['\uFEFF<?xml version="1.0"?>', 'xml'],
    // The first line ends at LF; a CR before it is dropped.
    ['<?php\r\nINFO', 'php'],
  ])('%j is %s', (text, id) => {
    expect(idOf(languageFromContent(text))).toBe(id);
  });

  it.each([
    ['plain words\nINFO on the second line'],
    [' <?xml indented'],
    ['<?XML upper case'],
    ['errors were counted'],
    ['  #!/bin/sh'],
    [''],
  ])('%j points to no language', (text) => {
    expect(languageFromContent(text)).toBeNull();
  });

  it('checks the log levels before the markup patterns, in catalogue order', () => {
    expect(idOf(languageFromContent('<?php // ERROR handler'))).toBe('log');
  });
});

describe('detectLanguage', () => {
  it.each([
    // The file name comes first, then the extension, then the content.
    ['CMakeLists.txt', 'ERROR', 'makefile'],
    ['notes.txt', 'Error: this is just prose', 'plaintext'],
    ['App.TSX', '', 'tsx'],
    ['run', '#!/usr/bin/env python3\nprint(1)', 'python'],
    ['output', 'INFO started', 'log'],
    ['server', 'Debug mode enabled', 'log'],
    ['.gitignore', 'node_modules/\ndist/', 'plaintext'],
    ['.gitignore', '', 'plaintext'],
    ['name.', '#!/bin/bash', 'shell'],
    ['weird.xyz', '<!DOCTYPE html>', 'html'],
    ['', '', 'plaintext'],
    ['C:\\work\\Dockerfile', '', 'dockerfile'],
    ['/home/ada/src/main.go', '', 'go'],
  ])('%j with %j is %s', (name, text, id) => {
    expect(detectLanguage(name, text).id).toBe(id);
  });
});
