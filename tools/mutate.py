#!/usr/bin/python3
"""One-line mutations of the program, each built and run against the windowless and window test
executables: a mutation that no test notices is a fault the tests would let through. A way to
look, by hand, not a gate.

    tools/mutate.py [--list FILE] [--only TEXT]... [--keep]

The mutations come from tools/mutations.txt (its head says how to write one). The tree is
copied to a temporary folder and built there, in one build folder for the whole run, so the
checkout and its builds are never touched; each mutant is an incremental build of that copy.
Each mutant ends in one of three ways: caught (a test failed or hung), survived, or did not
build (which says nothing about the tests)."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TESTS = ["platform_base_tests", "core_tests", "settings_tests", "ui_tests"]
# Left out of the copy: builds, and what git keeps.
SKIPPED = {".git", "build"}
TEST_TIMEOUT = 600


def parse(path):
    """The mutations of a list file, as (file, why, before, after, line number)."""
    mutations = []
    current = None
    for number, line in enumerate(open(path).read().split("\n"), 1):
        if line.startswith("@ "):
            current = {"file": line[2:].strip(), "why": "", "before": [], "after": [],
                       "line": number}
            mutations.append(current)
        elif line.startswith("#") or not line.strip():
            continue
        elif current is None:
            sys.exit("%s:%d: a mutation starts with '@ FILE'" % (path, number))
        elif line.startswith("? "):
            current["why"] = line[2:].strip()
        elif line[:1] in "-+" and (len(line) == 1 or line[1] == " "):
            current["before" if line[0] == "-" else "after"].append(line[2:])
        else:
            sys.exit("%s:%d: not '@', '?', '-' or '+': %r" % (path, number, line))
    for m in mutations:
        if not m["before"]:
            sys.exit("%s:%d: a mutation without its text ('- ' lines)" % (path, m["line"]))
    return [(m["file"], m["why"], "\n".join(m["before"]), "\n".join(m["after"]), m["line"])
            for m in mutations]


def quiet(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          **kwargs).returncode


def build(folder, jobs):
    return quiet(["cmake", "--build", folder, "-j", str(jobs), "--target"] + TESTS) == 0


def failures(folder):
    """The failed tests' lines of the first test executable that fails, empty when all pass;
    a hang counts as a failure."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for test in TESTS:
        # A file, not a pipe: a child the test leaves behind must not keep the run open.
        with tempfile.TemporaryFile() as out:
            try:
                run = subprocess.run([os.path.join(folder, "tests", test)],
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                     env=env, timeout=TEST_TIMEOUT)
            except subprocess.TimeoutExpired:
                return ["%s: hung past %d s" % (test, TEST_TIMEOUT)]
            out.seek(0)
            text = out.read().decode(errors="replace")
        if run.returncode != 0:
            lines = dict.fromkeys(re.sub(r" \(\d+ ms\)$", "", line) for line in text.split("\n")
                                  if line.startswith("[  FAILED  ] ") and "," not in line)
            return ["%s: %s" % (test, line) for line in lines] or [
                "%s: status %d" % (test, run.returncode)]
    return []


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list", default=os.path.join(top, "tools", "mutations.txt"))
    parser.add_argument("--only", action="append",
                        help="only the mutations whose file or why holds this text (repeatable)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary copy")
    args = parser.parse_args()
    mutations = parse(args.list)
    if args.only:
        mutations = [m for m in mutations if any(t in m[0] or t in m[1] for t in args.only)]
    jobs = os.cpu_count() or 1

    work = tempfile.mkdtemp(prefix="tolvane-mutate-")
    tree = os.path.join(work, "tree")
    folder = os.path.join(work, "build")
    try:
        shutil.copytree(top, tree, symlinks=True,
                        ignore=lambda at, names: [n for n in names
                                                  if n in SKIPPED or n.startswith("build")]
                        if at == top else [])
        print("copy in %s, %d jobs" % (work, jobs), flush=True)
        if quiet(["cmake", "-S", tree, "-B", folder, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                  "-DTOLVANE_TESTS=ON"]) != 0 or not build(folder, jobs):
            sys.exit("the unchanged copy does not build")
        failed = failures(folder)
        if failed:
            sys.exit("the unchanged copy fails its tests; no mutant would tell anything:\n  " +
                     "\n  ".join(failed))

        outcomes = {"caught": 0, "SURVIVED": 0, "did not build": 0, "stale": 0}
        for path, why, before, after, line in mutations:
            file = os.path.join(tree, path)
            kept = open(file).read() if os.path.exists(file) else ""
            began = time.monotonic()
            if kept.count(before) != 1:
                outcome = "stale"
            else:
                try:
                    open(file, "w").write(kept.replace(before, after))
                    if not build(folder, jobs):
                        outcome = "did not build"
                    else:
                        outcome = "caught" if failures(folder) else "SURVIVED"
                finally:
                    open(file, "w").write(kept)
            outcomes[outcome] += 1
            print("%-13s %4ds  %s:%d  %s  (%s)" % (outcome, time.monotonic() - began,
                                                  os.path.basename(args.list), line, path, why),
                  flush=True)
        print("%d mutations: " % len(mutations) +
              ", ".join("%d %s" % (n, o) for o, n in outcomes.items()))
        return 1 if outcomes["SURVIVED"] or outcomes["stale"] else 0
    finally:
        if args.keep:
            print("kept %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
