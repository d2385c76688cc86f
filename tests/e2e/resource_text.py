#!/usr/bin/python3
"""Prints a text of the program's resources as a user sees it: a string of the one string
table (res/Strings.cpp) by its id, with %1 to %9 filled from the arguments that follow, or a
dialog's caption (res/Dialogs.cpp) by its IDD_ id. The end-to-end cases take the lines and
titles they look for from here, so that no wording is written twice.
   resource_text.py TOP ID [ARG...]"""
import pathlib
import re
import sys

LITERAL = r'"(?:[^"\\]|\\.)*"'


def unescape(literals):
    """The text of adjacent C string literals, joined, with their escapes read."""
    joined = "".join(re.findall(LITERAL, literals))
    text = re.sub(r'"\s*"', "", joined)[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), text)


def lookup(top, name):
    if name.startswith("IDD_"):
        dialogs = (top / "res/Dialogs.cpp").read_text(encoding="utf-8")
        found = re.search(r"\{\s*%s,[^\"]*(%s)" % (re.escape(name), LITERAL), dialogs)
    else:
        table = (top / "res/Strings.cpp").read_text(encoding="utf-8")
        found = re.search(r"\{\s*%s,\s*((?:%s\s*)+)\}" % (re.escape(name), LITERAL), table)
    if not found:
        sys.exit("resource_text.py: no text %s in the resources" % name)
    return unescape(found.group(1))


def main():
    top, name, args = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    text = lookup(top, name)
    text = re.sub(r"%([1-9])", lambda m: args[int(m.group(1)) - 1]
                  if int(m.group(1)) <= len(args) else m.group(), text)
    sys.stdout.buffer.write(text.encode("utf-8"))


main()
