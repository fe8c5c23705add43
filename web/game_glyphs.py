#!/usr/bin/env python3
"""Lists the characters the game can show, to cut the web build's fonts down to them.

usage: game_glyphs.py OUT_FILE SOURCE_DIR...

Reads every string and character literal of the C++ sources under the folders
(escapes decoded, comments skipped) and writes OUT_FILE: one code point a line,
"U+XXXX  # character  where first seen", sorted; a list that came out the same
is left untouched. pyftsubset reads it with
--unicodes-file; the desktop test of the fonts reads it too.

Besides the literals, the list always holds what a player can type into a name
and the game's own fallbacks:
  * printable ASCII (U+0020-U+007E): digits, punctuation and the keyboard;
  * Latin-1 Supplement (U+00A0-U+00FF): the letters of the Western European
    languages, so such a typed name reads as typed; any other character of a
    name draws as U+FFFD, as on a desktop whose font lacks it (the download
    carries no more of the font than this);
  * U+FFFD, the glyph drawn for any character the font lacks.
"""
import os
import sys

ALWAYS = (
    [(0x20, 0x7E), (0xA0, 0xFF)]  # ASCII, Latin-1
    + [(0xFFFD, 0xFFFD)]                            # the replacement character
)
SOURCE_SUFFIXES = (".cpp", ".h")
PREFIXES = ("u8", "u", "U", "L")
SIMPLE_ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "a": 7, "b": 8, "f": 12, "v": 11,
                  "\\": 92, "'": 39, '"': 34, "?": 63}


def decode_escapes(body):
    """The text of a literal's body: UTF-8 bytes with \\x and octal as bytes, \\u and \\U as characters."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 >= len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e in "uU":
            width = 4 if e == "u" else 8
            digits = body[i + 2:i + 2 + width]
            try:
                out += chr(int(digits, 16)).encode("utf-8")
            except (ValueError, OverflowError):
                pass
            i += 2 + width
        elif e == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            if j > i + 2:
                out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif e in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        else:
            out.append(SIMPLE_ESCAPES.get(e, ord(e) & 0xFF))
            i += 2
    return out.decode("utf-8", errors="replace")


def literals(text):
    """Yields the decoded text of every string and character literal in C++ source text."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c.isdigit():  # a number, with its ' digit separators
            while i < n and (text[i].isalnum() or text[i] in "_.'"):
                i += 1
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word.endswith("R") and word[:-1] in PREFIXES + ("",):
                close = text.find("(", j)
                delim = text[j + 1:close]
                end = text.find(")" + delim + '"', close)
                end = n if end < 0 else end
                yield text[close + 1:end]
                i = end + len(delim) + 2
            elif j < n and text[j] in "\"'" and word in PREFIXES:
                i = j  # the literal itself is read next
            else:
                i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            yield decode_escapes(text[i + 1:j])
            i = j + 1
        else:
            i += 1


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    out_path, folders = argv[1], argv[2:]
    seen = {}  # code point -> where first seen
    for lo, hi in ALWAYS:
        for cp in range(lo, hi + 1):
            seen[cp] = "always"
    for folder in folders:
        if not os.path.isdir(folder):
            print(f"game_glyphs: no folder {folder}", file=sys.stderr)
            return 1
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for literal in literals(text):
                    for ch in literal:
                        cp = ord(ch)
                        if cp < 0x20 or 0x7F <= cp <= 0x9F or 0xD800 <= cp <= 0xDFFF:
                            continue  # controls draw nothing; surrogates are not characters
                        seen.setdefault(cp, os.path.relpath(path, os.path.dirname(folder)))
    text = "".join(f"U+{cp:04X}  # {chr(cp)}  {where}\n" for cp, where in sorted(seen.items()))
    try:
        with open(out_path, encoding="utf-8") as f:
            if f.read() == text:
                return 0  # unchanged: the fonts cut from it need not be cut again
    except OSError:
        pass
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
