#!/usr/bin/env python3
# The examples that README.md and the manual page show, one a line: where
# it stands ("README.md:LINE"), a tab, and its text as a reader types it.
# An example is
#  - in README.md: each line of a ```sh or ```bat block that is neither
#    empty nor a comment, without a trailing "  # comment"; each line of a
#    block without a language that begins with "$ " (a command shown with
#    its output), without the prompt; and each inline code span that is a
#    command of the program: it begins with "zavcalc " or "ZAVADUV=...
#    zavcalc " and a switch or a name (not a version, "zavcalc 1.0.0"), or
#    pipes into "| zavcalc ", and is not the synopsis ("[/dnn]...");
#  - in man/zavcalc.1: each .B line of a display (.RS to .RE), and each .B
#    line outside SYNOPSIS that begins with "zavcalc ", its escapes undone.
# usage: document_examples.py SOURCE_DIR
import re
import sys

TRAILING_COMMENT = re.compile(r"\s{2,}#.*$|\s+#\s.*$")
INLINE_SPAN = re.compile(r"`([^`]+)`")
PROGRAM_COMMAND = re.compile(r"^(ZAVADUV=\S* )?zavcalc [^\s\d]|\| zavcalc ")
SYNOPSIS_MARK = "[/dnn]"
RUN_LANGUAGES = ("sh", "bat")
ROFF_ESCAPES = [("\\-", "-"), ("\\(dq", '"'), ("\\&", ""), ("\\e", "\\")]


def readme_examples(path):
    found = []
    fence = None   # the language of the block the line is in, or None
    with open(path, encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            line = line.rstrip("\n")
            if line.startswith("```"):
                fence = line[3:].strip() if fence is None else None
                continue
            if fence is None:
                for span in INLINE_SPAN.findall(line):
                    span = span.replace("\\|", "|")
                    if PROGRAM_COMMAND.search(span) and SYNOPSIS_MARK not in span:
                        found.append((number, span))
            elif fence in RUN_LANGUAGES:
                text = TRAILING_COMMENT.sub("", line).strip()
                if text and not text.startswith("#"):
                    found.append((number, text))
            elif fence == "" and line.startswith("$ "):
                found.append((number, line[2:].strip()))
    return found


def roff_text(text):
    for escape, plain in ROFF_ESCAPES:
        text = text.replace(escape, plain)
    return text.strip()


def manual_examples(path):
    found = []
    in_display = False
    section = ""
    with open(path, encoding="utf-8") as page:
        for number, line in enumerate(page, 1):
            line = line.rstrip("\n")
            if line.startswith(".SH "):
                section = line[4:].strip()
            elif line.startswith(".RS"):
                in_display = True
            elif line.startswith(".RE"):
                in_display = False
            elif line.startswith(".B "):
                text = roff_text(line[3:])
                if in_display or (section != "SYNOPSIS" and text.startswith("zavcalc ")):
                    found.append((number, text))
    return found


def main():
    source = sys.argv[1]
    for name, finder in (("README.md", readme_examples), ("man/zavcalc.1", manual_examples)):
        for number, text in finder(source + "/" + name):
            print(f"{name}:{number}\t{text}")


main()
