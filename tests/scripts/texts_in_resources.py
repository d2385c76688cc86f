#!/usr/bin/python3
"""Fails when a text the program shows or prints is written anywhere in the code but in its
string resources (res/): every run of words of each resource text is looked for in the
platform, the program and the C++ tests, which ask for texts by id.
   texts_in_resources.py SOURCE_DIR"""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])


def normal(text):
    """Lower case, with every run of blanks one space, as the probes are compared."""
    return re.sub(r"[ \t]+", " ", text).lower()


# A test that pins a wording the program must keep states it once, here.
PINNED = {
    "tests/ui/MainDialogTest.cpp": ["Geben Sie bitte eine positive ganze Zahl ein",
                                    "Geben Sie bitte eine ganze Zahl zwischen"],
    "tests/ui/ResourcesTest.cpp": ["Inf&o über Tolvane..."],
}

table = (top / "res/Strings.cpp").read_text(encoding="utf-8")
# The texts, their adjacent literals joined, then cut at placeholders and markup into runs of
# at least three words: what a copy of the text would have to contain.
texts = [re.sub(r'"\s*"', "", t) for t in re.findall(r'\{\s*\w+,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}', table)]
probes = set()
for text in texts:
    for piece in re.split(r"%\d|<[^>]*>|\\[nt]|[.;:()&]", text.strip('"')):
        piece = piece.strip(" ,")
        if len(piece.split()) >= 3 and len(piece) >= 14:
            probes.add(piece)
if len(probes) < 40:
    sys.exit(f"only {len(probes)} probes found in res/Strings.cpp: the table's form has changed")

found = []
folders = ["platform", "src", "tests/platform", "tests/ui", "tests/settings", "tests/core",
           "tests/reliability", "tests/support", "tests/e2e", "tests/install", "tests/package",
           "scripts", "bench"]
for folder in folders:
    for path in sorted((top / folder).rglob("*")):
        if not path.is_file() or path.suffix in (".txt", ".md", ".cmake", ".png", ".qrc"):
            continue
        relative = str(path.relative_to(top))
        # Comments may say what a text is about; only the code may not hold it. Literals are
        # read as the compiler joins them, and compared without regard to case or spacing.
        # A script's comments start with '#' at a line's start or after a blank.
        comment = r"(?:^|(?<=\s))#[^\n]*" if path.suffix in (".sh", ".py") else r"//[^\n]*|/\*.*?\*/"
        code = re.sub(r'"(?:[^"\\\n]|\\.)*"|' + comment,
                      lambda m: m.group() if m.group().startswith('"')
                      else re.sub(r"[^\n]", " ", m.group()),
                      path.read_text(encoding="utf-8", errors="replace"), flags=re.S | re.M)
        code = normal(re.sub(r'"\s*"', "", code))
        for probe in probes:
            if normal(probe) in code and not any(probe in pin or pin in probe
                                                 for pin in PINNED.get(relative, [])):
                line = code[:code.index(normal(probe))].count("\n") + 1
                found.append(f"{relative}:{line}: \"{probe}\"")
if found:
    sys.exit("texts outside the resources:\n" + "\n".join(found))
print(f"{len(probes)} texts, none outside res/")
