#!/usr/bin/env python3
"""Names every test that a ctest run skipped, and why, from the logs ctest keeps of its runs
(build/Testing/Temporary/LastTest.log): a GoogleTest case's GTEST_SKIP message, and each
'skipped: REASON' line a script test printed, the end-to-end runner's cases among them.
Prints one line, 'skipped: nothing' when nothing was.   skipped.py LOG..."""
import re
import sys

found = {}
for log in sys.argv[1:]:
    try:
        text = open(log, encoding="utf-8", errors="replace").read()
    except OSError:
        continue
    for name, output in re.findall(r"^\d+/\d+ Test: (\S+)\n.*?^Output:\n-+\n(.*?)^<end of output>",
                                   text, re.S | re.M):
        for reason in re.findall(r"^\S+:\d+: Skipped\n(.*)$", output, re.M):
            found.setdefault(name, reason)
        for line in re.findall(r"^skipped: (.*)$", output, re.M):
            what, sep, reason = line.partition(": ")
            if what.startswith("e2e ") and sep:
                found.setdefault(what, reason)
            else:
                found.setdefault(name, line)
print("skipped: " + ("; ".join(f"{n} ({r})" for n, r in sorted(found.items())) or "nothing"))
