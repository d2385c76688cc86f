#!/usr/bin/python3
"""One-line mutations of the windowless code, each built and run against the windowless test
executables: a mutation that no test notices is a fault the tests would let through. A way to
look, by hand, not a gate.   tools/mutate.py [BUILD_DIR]   (default build, configured already)

Each mutation names a file, a text that occurs in it exactly once, and what to put instead."""
import os
import subprocess
import sys

MUTATIONS = [
    ("src/core/Scheduler.cpp", "m_state.m_nHour > schedule::kMaxHour ||",
     "m_state.m_nHour >= schedule::kMaxHour ||"),
    ("src/core/Scheduler.cpp", "m_state.m_nStatus = 0;", ";"),
    ("src/core/Scheduler.cpp", "if (!m_state.m_bMatched && match)", "if (match)"),
    ("src/core/Scheduler.cpp", "m_state.m_strProgram.Empty();", ";"),
    ("platform/base/IniEncoding.cpp", "i + length <= text.size()", "i + length < text.size()"),
    ("platform/base/IniEncoding.cpp", "if (c >= 0x10000) {", "if (c > 0x10000) {"),
    ("platform/base/IniEncoding.cpp", "file.trailer = bytes.substr(end);", ";"),
    ("platform/base/NumberText.cpp", "    while (at < text.size() && isBlank(text[at]))\n        ++at;\n    if (at != text.size())",
     "    if (at < text.size() && isBlank(text[at]))\n        ++at;\n    if (at != text.size())"),
    ("platform/base/FileStore.cpp", "S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&",
     "S_ISREG(st.st_mode) &&"),
    ("platform/base/FileStore.cpp", "kernel().flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&", "true &&"),
    ("platform/base/FileStore.cpp", "writeAll(fd.get(), text) && kernel().fsync(fd.get()) == 0 &&",
     "writeAll(fd.get(), text) &&"),
    ("platform/base/FileStore.cpp",
     "    if (fd) {\n        if (RetryOnInterrupt([&] { return kernel().flock(fd.get(), LOCK_EX); }) != 0)\n            return {};",
     "    if (fd) {"),
    ("platform/base/FileStore.cpp", "    problem = errorText(errno);\n    ::unlink(temporary.c_str());",
     "    problem = errorText(errno);"),
    ("platform/base/SystemCalls.cpp",
     "RetryOnInterrupt([&] { return write(fd, text.data(), text.size()); })",
     "write(fd, text.data(), text.size())"),
    ("platform/base/ProfileService.cpp",
     "RetryOnInterrupt([&] { return kernel.flock(fd, LOCK_EX | LOCK_NB); })",
     "kernel.flock(fd, LOCK_EX | LOCK_NB)"),
    ("platform/base/ProfileService.cpp", "if (errno != EWOULDBLOCK ||", "if ("),
    ("platform/base/FileStore.cpp", "else if (st.st_mode & S_IWOTH)", "else if (false)"),
    ("platform/base/FileStore.cpp", "if (!trustedOwner(st.st_uid)) {", "if (false) {"),
    ("platform/base/WindowText.cpp", "} else if (unit >= kEscape + 0x80 && unit <= kEscape + 0xFF) {",
     "} else if (unit >= kEscape + 0x80 && unit < kEscape + 0xFF) {"),
    ("platform/base/CommandInterpreter.cpp", "if (error == E2BIG)", "if (false)"),
    ("platform/base/CommandInterpreter.cpp", "return EndRequest::count() > 1;", "return false;"),
    ("platform/base/EndRequest.cpp", "for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})",
     "for (int number : {SIGTERM, SIGINT, SIGQUIT})"),
    ("platform/base/LocalClock.cpp", "if (when.tv_sec >= kLimit.count())", "if (false)"),
]
TESTS = ["core_tests", "platform_base_tests", "settings_tests"]


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    survived = 0
    for path, before, after in MUTATIONS:
        file = os.path.join(top, path)
        kept = open(file).read()
        if kept.count(before) != 1:
            print("stale: %s: %r" % (path, before))
            continue
        try:
            open(file, "w").write(kept.replace(before, after))
            built = run(["cmake", "--build", build, "--target"] + TESTS).returncode == 0
            caught = not built or any(
                run([os.path.join(build, "tests", t)], stdin=subprocess.DEVNULL,
                    timeout=600).returncode != 0 for t in TESTS)
        finally:
            open(file, "w").write(kept)
        survived += not caught
        print("%s: %s: %r" % ("caught" if caught else "SURVIVED", path, before.split("\n")[-1]))
    run(["cmake", "--build", build, "--target"] + TESTS)
    print("%d of %d mutations survived" % (survived, len(MUTATIONS)))


main()
