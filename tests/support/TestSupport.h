// Guards for the process environment and a temporary folder, restored or removed on exit.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace testing_support {

// Sets (or, with nullopt, unsets) an environment variable for the guard's lifetime.
class EnvGuard {
public:
    EnvGuard(std::string name, std::optional<std::string> value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A fresh folder under TMPDIR, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// Whether thread tid of this process sleeps in the kernel inside system call number call
// (SYS_poll, SYS_clock_nanosleep): how a test knows another thread has come to a wait.
bool sleepsIn(pid_t tid, long call);

// For a child that installs the end requests: the hang-up, interrupt and quit signals at their
// defaults, as a terminal's shell starts a program, whatever started the test (nohup, or a
// script's background job, hands them on ignored, and the program keeps them so).
void endSignalsAtTheirDefaults();

} // namespace testing_support
