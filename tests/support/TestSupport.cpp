/*
 * Test helpers that change process state for one scope and undo it in the destructor: one sets or
 * clears an environment variable, and another creates a unique folder and deletes it with its
 * contents. Free functions read and write whole files byte for byte. Another reads /proc to tell
 * whether a thread of this process is asleep in a given system call. A last one resets the
 * terminal end signals to their defaults.
 */
#include "tests/support/TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

EnvGuard::EnvGuard(std::string name, std::optional<std::string> value) : m_name(std::move(name))
{
    // The earlier value is copied before any change so the destructor can put it back; a variable
    // that was unset leaves m_old empty and is unset again on exit.
    if (const char* old = std::getenv(m_name.c_str()))
        m_old = old;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

EnvGuard::~EnvGuard()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
    // mkdtemp replaces the six trailing X's in place and creates the folder, so m_path is set only
    // once the folder exists; on failure the constructor throws and no destructor runs.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Make read-only folders left by a test removable again.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The call above covers only the top folder; each nested real folder gets the same, and
    // symlinks are skipped so nothing outside the temporary tree is changed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::string& path)
{
    // A missing or unreadable file yields an empty string, since streaming an unopened buffer
    // extracts nothing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // trunc drops any earlier contents, so the file holds exactly text afterwards.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

bool sleepsIn(pid_t tid, long call)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const std::string stat = readFile(task + "/stat");
    // The thread name inside the parentheses may itself hold ')' or spaces, so the last ')' is
    // used; for example "812 (worker) S 1 ..." matches ") S " there.
    const size_t name = stat.rfind(')');
    if (name == std::string::npos || stat.compare(name, 4, ") S ") != 0)
        return false;
    // The number of the call it waits in, or "running" where it has woken since.
    std::istringstream syscall(readFile(task + "/syscall"));
    // A line that does not start with a number, such as "running", fails the extraction, so the
    // result is false.
    long number = -1;
    return syscall >> number && number == call;
}

void endSignalsAtTheirDefaults()
{
    // Only these three signals are reset; every other disposition is left as the test process
    // inherited it.
    for (int signal : {SIGHUP, SIGINT, SIGQUIT})
        std::signal(signal, SIG_DFL);
}

} // namespace testing_support
