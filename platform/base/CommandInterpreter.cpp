#include "platform/base/CommandInterpreter.h"

#include "platform/base/EndRequest.h"
#include "platform/base/FileDescriptor.h"
#include "platform/base/RetryOnInterrupt.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The descriptor a command too long for one argument reaches the shell on; dash redirects
// single-digit descriptors only.
constexpr int kScriptFd = 9;

std::vector<pid_t> leftRunning;
std::vector<std::string> hidden; // "NAME=" of each variable the commands do not get

// The environment for a command: the program's, without the variables it set for itself.
std::vector<char*> commandEnvironment()
{
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::none_of(hidden.begin(), hidden.end(), [&](const std::string& prefix) {
                return std::strncmp(*variable, prefix.c_str(), prefix.size()) == 0;
            }))
            variables.push_back(*variable);
    variables.push_back(nullptr);
    return variables;
}

// glibc's sigaddset refuses the signals that it keeps for its threads (32 and 33), and its
// posix_spawn ignores those in the child unless they are in the set of defaults.
void addSignal(sigset_t& set, int number)
{
    constexpr int kBits = 8 * sizeof(unsigned long);
    const int bit = number - 1;
    reinterpret_cast<unsigned long*>(&set)[bit / kBits] |= 1UL << (bit % kBits);
}

// What a shell gives its commands: the signals that it inherited ignored stay ignored, every
// other one has its default action. Taken before main, ahead of anything that changes one.
sigset_t defaultsForCommands()
{
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction inherited = {};
        const bool ignored =
            ::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
        if (!ignored && number != SIGKILL && number != SIGSTOP)
            addSignal(defaults, number);
    }
    return defaults;
}
const sigset_t commandDefaults = defaultsForCommands();

// Whether this process may read its terminal: it has one, and is in its foreground. A command
// started from the background would stop on its first read, and with it everything in this
// process group, this program too; as under cron, it reads the end of a file instead.
bool readsTheTerminal()
{
    return ::isatty(0) && ::tcgetpgrp(0) == ::getpgrp();
}

int spawnShell(const char* argument, posix_spawn_file_actions_t& actions, pid_t& pid)
{
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    std::string text = argument;
    char* argv[] = {shell, dashC, text.data(), nullptr};
    if (!readsTheTerminal())
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Whatever the program itself ignores or blocks, the command starts as a shell starts it.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &commandDefaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> environment = commandEnvironment();
    const int error = ::posix_spawn(&pid, shell, &actions, &attributes, argv, environment.data());
    ::posix_spawnattr_destroy(&attributes);
    return error;
}

int spawnShell(const char* argument, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const int error = spawnShell(argument, actions, pid);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// A command longer than the kernel takes as one argument goes to the same shell as a script on
// a sealed memory file, sourced by `sh -c`, so that $0, the arguments, the standard streams and
// the environment are those of a short command; the script first closes its own descriptor.
int spawnShellScript(const std::string& command, pid_t& pid)
{
    const FileDescriptor script(::memfd_create("tolvane-command", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!script)
        return errno;
    const std::string text = "exec " + std::to_string(kScriptFd) + "<&-\n" + command + "\n";
    if (!Seam<SystemCalls>::current().writeAll(script.get(), text))
        return errno;
    if (::fcntl(script.get(), F_ADD_SEALS,
                F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)
        return errno;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, script.get(), kScriptFd);
    const int error = spawnShell((". /dev/fd/" + std::to_string(kScriptFd)).c_str(), actions, pid);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Waits for the shell to end, or until stop() says to wait no longer; true, with the status
// that waitpid gives (-1 when it gives none), when the shell has ended. stop() is asked again
// at least every period milliseconds (-1: only when the shell ends or a request comes).
template <class Stop> bool waitUnless(pid_t pid, Stop stop, int& status, int period = -1)
{
    const FileDescriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        const pid_t done = RetryOnInterrupt([&] { return ::waitpid(pid, &status, WNOHANG); });
        if (done != 0) {
            if (done < 0)
                status = -1;
            return true;
        }
        if (stop())
            return false;
        pollfd fds[] = {{child.get(), POLLIN, 0}, {EndRequest::fd(), POLLIN, 0}};
        // Without a pidfd the shell is looked at again every 50 ms.
        ::poll(fds, 2, child ? period : 50);
    }
}

// Whether the shell is stopped (a write to the terminal from the background, with tostop),
// and so would not end before someone lets it go on. Its state stays to be waited for.
bool stopped(pid_t pid)
{
    siginfo_t info = {};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

} // namespace

int CommandInterpreter::System(const CString& command)
{
    pid_t pid = 0;
    int error = spawnShell(command, pid);
    if (error == E2BIG)
        error = spawnShellScript(command.Bytes(), pid);
    if (error != 0)
        return -1;
    int status = -1;
    if (waitUnless(
            pid, [] { return EndRequest::count() > 0; }, status))
        return status;
    leftRunning.push_back(pid);
    return -1;
}

void CommandInterpreter::HideFromCommands(const char* name)
{
    hidden.push_back(std::string(name) + "=");
}

void CommandInterpreter::WaitForLeftRunning()
{
    // The shells were left running by a request to end; a second one ends the wait for them,
    // and a stopped one is not waited for, as nothing says when it goes on.
    int status = 0;
    for (pid_t pid : leftRunning) {
        const auto secondRequestOrStopped = [pid] {
            EndRequest::consume();
            return EndRequest::count() > 1 || stopped(pid);
        };
        if (!waitUnless(pid, secondRequestOrStopped, status, 100) && EndRequest::count() > 1)
            break;
    }
    leftRunning.clear();
}
