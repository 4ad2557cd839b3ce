// The user documentation in English, in the Markdown subset of markdown.ts. `{site}` stands
// for the vendor's web address and is filled in when the text is chosen.

/** The English documentation text. */
export const DOCUMENTATION_EN = `# Orveli documentation

Orveli is a fast, skinnable text and code editor. It colours source files for 40+ languages, keeps every file in the encoding and line endings it came with, and runs on Windows, macOS and Linux.

## The screen {#screen}

The **top bar** holds the menus *Files*, *Edit*, *Search*, *View*, *Language*, *Config* and *Help*, then the name of the skin in use and the buttons: **Format code**, **Undo**, the editor font (**A−**, the size in pixels, **A+**), the interface zoom (**−**, the percentage, **+**), the interface language (its flag), **Help**, **About** and the sun/moon switch between a bright and a dark skin.

Below it is the **tab row**, one tab per open document. A tab whose document has unsaved changes starts with \`* \`, and so does the window title. Then comes the **editor**, with line numbers, the current line marked and the text coloured after its language. The **status bar** at the bottom shows the line and column of the caret, the number of lines and characters, the document's language (click it to choose another), its encoding and its line endings.

> Everything works from the keyboard: \`F9\` opens the menus, \`Ctrl+Shift+P\` the command palette, where you type part of a command's name, and \`F1\` the list of all shortcuts.

## Opening and saving {#files}

- **New** (\`Ctrl+N\`) opens an empty document in a new tab.
- **Open...** (\`Ctrl+O\`) shows the file browser: pick a drive, walk the folders, or type or paste a whole path into the path bar and press Enter. Files larger than 24 MiB are opened only after you agree.
- **Save** (\`Ctrl+S\`) writes the file back. The new text goes to a partial file beside the old one, which then replaces it in one step, so a failed save never leaves half a file. When another program changed the file since you opened it, Orveli asks before overwriting it.
- **Save as...** (\`Ctrl+Shift+S\`) asks for a folder and a name. A new document is named this way the first time you save it.
- **Recent files** (menu *Files*) lists the files you opened lately.
- **Close tab** (\`Ctrl+W\`) and **Close all** ask what to do with unsaved changes: save them, throw them away, or keep the tab open. **Reopen closed tab** (\`Ctrl+Shift+T\`) brings the last closed tab back.

Orveli remembers the recent list between runs; the documents themselves are always read from their files.

## Editing {#editing}

| Keys | Action |
|---|---|
| \`Ctrl+Z\` | Undo |
| \`Ctrl+Y\` or \`Ctrl+Shift+Z\` | Redo |
| \`Ctrl+X\`, \`Ctrl+C\`, \`Ctrl+V\` | Cut, copy, paste |
| \`Ctrl+A\` | Select all |
| \`Ctrl+D\` | Duplicate the line |
| \`Ctrl+Shift+K\` | Delete the line |
| \`Ctrl+/\` | Comment or uncomment the lines |
| \`Ctrl+Shift+F\` | Format code |

**Format code** re-indents the whole document after its language: brace languages (C, C++, C#, Java, JavaScript, TypeScript, Rust, Go, CSS and their kin) by their braces, HTML and XML by their tags, and Python by its blocks. One **Undo** takes the whole change back. The *Edit* menu also converts indentation to spaces or to tabs.

## Syntax highlighting and languages {#languages}

Orveli finds a document's language from its whole name (such as \`Makefile\`), then from its extension and, when those say nothing, from its first line (such as a \`#!\` line). **Re-detect language** (menu *Language*) looks again; **Choose language...** or a click on the language in the status bar sets it by hand.

Colouring only changes how the text looks: it never changes the file, and the document's language has nothing to do with the interface language.

## Find and replace {#search}

**Find** (\`Ctrl+F\`) opens the search bar under the editor; **Replace** (\`Ctrl+H\`) opens it with the replace field. Enter or \`F3\` finds the next match, Shift+Enter or \`Shift+F3\` the previous one. The options match case, match whole words only, or read the search text as a regular expression. **Replace** changes the current match, **Replace all** every match at once. Escape closes the bar.

**Go to line...** (\`Ctrl+G\`) moves the caret to the line number you type.

## Encodings and line endings {#encoding}

Orveli reads and writes UTF-8 with or without a byte-order mark, UTF-16 (little or big endian) and Windows-1252. A file is saved in the encoding it was read in, and its line endings (CRLF, LF or CR) are kept as they were. The status bar shows both.

Click the encoding in the status bar to change it: **Reopen with encoding...** reads the file again in the encoding you choose (for a file that was read wrongly; unsaved changes are given up after a question), and **Save with encoding...** saves the document in another encoding from now on. Click the line ending to choose another one: every line break is written that way at the next save. The encoding commands are in the *Files* menu too, **Line endings...** in *Config*.

## Skins, bright and dark {#skins}

**Choose skin** (\`F10\` or \`Alt+S\`, menu *Config*) opens the skin window: click a skin or move with the arrow keys to preview it live, then choose **Keep this skin**, or **Cancel** to go back to the one you had. There are 55+ skins, each with its own font.

The sun/moon button (\`Ctrl+Shift+B\`) switches between *Corvane Blue* and *Corvane Bright*. **Import skin (.json)** under *Config* adds a skin from a file.

## Font and zoom {#zoom}

The editor font has its own buttons in the top bar: **A−** and **A+** (\`Ctrl+Alt+-\` and \`Ctrl+Alt+=\`) make it smaller or larger, and the size in pixels (\`Ctrl+Alt+0\`) puts it back to the default.

The interface zoom scales the whole window: **−** and **+** (\`Ctrl+-\` and \`Ctrl+=\`, or \`Ctrl\` with the mouse wheel), and the percentage between them (\`Ctrl+0\`) resets it to 100%.

## Interface language {#interface-language}

The interface speaks twenty languages. Click the flag in the top bar or press \`Ctrl+Shift+L\` to choose one; the interface restarts in the new language. The first time, Orveli starts in your system's language when it knows it. This documentation appears in the same language when there is a translation of it, and in English otherwise.

## Keyboard shortcuts {#keys}

\`F1\` shows the live list of every command with its keys. **Edit keyboard shortcuts** (menu *Config*) opens the shortcuts as text: each command has a list of keys, written with their modifiers first, joined by \`+\`, such as \`Ctrl+Shift+P\` or \`Alt+X\`. Save them, or reset them to the defaults.

| Keys | Command |
|---|---|
| \`F9\` | Open the menus |
| \`Ctrl+Shift+P\` | Command palette |
| \`Ctrl+N\`, \`Ctrl+O\`, \`Ctrl+S\` | New, Open, Save |
| \`Ctrl+W\` | Close tab |
| \`Ctrl+F\`, \`Ctrl+H\`, \`Ctrl+G\` | Find, Replace, Go to line |
| \`Ctrl+Shift+F\` | Format code |
| \`F10\` | Choose skin |
| \`Ctrl+Shift+L\` | Interface language |
| \`F1\` / \`Shift+F1\` | Shortcut list / this documentation |
| \`Alt+X\` | Quit |

## File associations and updates {#associations}

On Windows, **File associations...** (menu *Config*) makes Orveli the program that opens the extensions you tick, for your user only and without administrator rights. Each row shows which program opens the extension now. Before an extension changes, its earlier program is written to a backup, so **Restore selected** and **Restore all originals** can put it back later.

Orveli looks for a new version over HTTPS when it starts and then every minute. When one is out, a window offers **Download update**, which opens the download page in your browser; **Remind me later**, which stays quiet until the next start; or **Skip this version**, which stays quiet until an even newer version appears.

## Getting help {#help}

Open this documentation with \`Shift+F1\`, the **Help** button of the top bar or *Help → Documentation*. Click a heading in the contents to jump to it. Escape, the cross or **Close** ends it. \`F1\` shows the shortcut list, and **About Orveli** (menu *Help*) shows the version and the web site.

## Legal {#legal}

Using Orveli means agreeing to the [terms of use]({site}/terms.html). How your data is handled is described in the [privacy policy]({site}/policy.html).
`;
