#include "platform/base/SingleCopy.h"

#include "platform/base/Accounts.h"
#include "platform/base/EndRequest.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/RetryOnInterrupt.h"
#include "platform/base/Seam.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long a start waits for a running copy's answer, and for a copy that is ending to let
// go; the copy answers from a thread of its own at once, so only a stopped copy is silent.
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr auto kEndingWait = std::chrono::seconds(10);

// A folder that only this user can use: the user's own, not a link, open to nobody else.
bool openPrivate(const std::string& path, FileDescriptor& folder, std::string& problem)
{
    folder = FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder || ::fstat(folder.get(), &st) != 0)
        problem = errno == ELOOP || errno == ENOTDIR ? FormatText(IDS_PLACE_NOT_A_FOLDER)
                                                     : std::strerror(errno);
    else if (st.st_uid != ::geteuid())
        problem = FormatText(IDS_PLACE_OF_ANOTHER_USER);
    else if (st.st_mode & 077)
        problem = FormatText(IDS_PLACE_OPEN_TO_OTHERS);
    else
        return true;
    folder.reset();
    return false;
}

// $XDG_RUNTIME_DIR, or without it a folder of the user's own made in $TMPDIR or /tmp.
bool meetingFolder(FileDescriptor& folder, std::string& path, std::string& problem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        path = runtime;
        if (path[0] != '/') {
            problem = FormatText(IDS_PLACE_NOT_ABSOLUTE);
            return false;
        }
    } else {
        const char* temporary = std::getenv("TMPDIR");
        path = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/tolvane-" +
               std::to_string(::geteuid());
        ::mkdir(path.c_str(), 0700);
    }
    return openPrivate(path, folder, problem);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The socket's address; through the folder's descriptor when the path is too long for one.
socklen_t addressOf(const std::string& folder, int folderFd, const std::string& name,
                    sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        return 0;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool peerIsThisUser(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

enum class Read { Line, Closed, TimedOut };

// One line from fd, waiting at most until deadline.
Read readLine(int fd, std::string& line, steady_clock::time_point deadline)
{
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
        pollfd ready = {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return Read::TimedOut;
        char bytes[256];
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0 || line.size() > 4096)
            return Read::Closed;
        line.append(bytes, static_cast<size_t>(n));
        if (const size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return Read::Line;
        }
    }
}

void sendLine(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// A request to end that has come, or that waits for the thread that will take it.
bool endRequested()
{
    if (EndRequest::count() > 0)
        return true;
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        return false;
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        if (sigismember(&pending, number) == 1)
            return true;
    return false;
}

// Whether the peer of fd has gone; asked at each start, since a start may be answered before
// the poll that would have seen it.
bool hungUp(int fd)
{
    pollfd watched = {fd, POLLRDHUP, 0};
    return fd >= 0 && ::poll(&watched, 1, 0) > 0 &&
           (watched.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

std::string firstWord(const std::string& text)
{
    return text.substr(0, text.find_first_of(" \n"));
}

// A start's line is its display, then a tab and its proof; the proof has no tab of its own.
void deliver(const SingleCopy::OnStart& onStart, const std::string& line)
{
    const size_t tab = line.rfind('\t');
    onStart(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
}

} // namespace

SingleCopy::SingleCopy(std::string display, std::string proof)
    : m_display(std::move(display)), m_proof(std::move(proof))
{
}

SingleCopy::~SingleCopy()
{
    release();
}

void SingleCopy::say(const std::string& text) const
{
    PrintLine(IDS_LINE, {program_invocation_short_name, text});
}

SingleCopy::Outcome SingleCopy::claim(const std::string& settingsFile)
{
    m_settings = settingsFile;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(profile::fileKey(settingsFile)));
    m_socketName = std::string("tolvane-") + hash + ".socket";
    std::string problem;
    const bool meets = meetingFolder(m_meetFolder, m_meetPath, problem);
    // The lock lies beside the settings file, where every start for that file finds it, in
    // whatever environment it starts: the folder is made now, as the first save would make it.
    const std::string folder = folderOf(settingsFile);
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    m_lockFolder = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    m_lockName = "." + settingsFile.substr(settingsFile.find_last_of('/') + 1) + ".running";
    // Where others can write the folder, they could remove the lock file; where it takes no
    // lock file (read-only, a name another user took first), the folder itself is locked, the
    // same for every start; only a folder that cannot be had leaves the meeting folder's lock.
    struct stat folderStat;
    Place place = !m_lockFolder || ::fstat(m_lockFolder.get(), &folderStat) != 0 ? Place::Meeting
                  : Seam<Accounts>::current().othersCanWrite(folderStat, m_lockFolder.get()) &&
                          !(folderStat.st_mode & S_ISVTX)
                      ? Place::Folder
                      : Place::Beside;
    const auto toMeeting = [&] {
        place = Place::Meeting;
        m_lockFolder = FileDescriptor(::fcntl(m_meetFolder.get(), F_DUPFD_CLOEXEC, 0));
        m_lockName = std::string("tolvane-") + hash + ".running";
    };
    if (place == Place::Meeting)
        toMeeting();
    const auto giveUp = steady_clock::now() + kEndingWait;
    for (;;) {
        LockFile::Result result = LockFile::Result::Unlockable;
        switch (place) {
        case Place::Beside:
            result = m_lock.tryLock(m_lockFolder.get(), m_lockName);
            break;
        case Place::Folder:
            if (RetryOnInterrupt([&] { return ::flock(m_lockFolder.get(), LOCK_EX | LOCK_NB); }) ==
                0) {
                m_folderLock = std::move(m_lockFolder);
                result = LockFile::Result::Held;
            } else if (errno == EWOULDBLOCK) {
                result = LockFile::Result::Busy;
            }
            break;
        case Place::Meeting:
            if (meets)
                result = m_lock.tryLock(m_lockFolder.get(), m_lockName);
            break;
        }
        if (result == LockFile::Result::Unlockable && place != Place::Meeting) {
            if (place == Place::Beside && m_lockFolder)
                place = Place::Folder;
            else
                toMeeting();
            continue;
        }
        if (result == LockFile::Result::Unlockable) {
            say(problem.empty() ? FormatText(IDS_COPY_NO_LOCK_ANYWHERE, {m_settings, m_meetPath})
                                : FormatText(IDS_COPY_NO_LOCK_MEETING_UNUSED,
                                             {m_settings, m_meetPath, problem}));
            return Outcome::Run;
        }
        if (result == LockFile::Result::Held) {
            if (!meets)
                say(FormatText(IDS_COPY_MEETING_UNUSED, {m_meetPath, problem}));
            // The lock names the socket, so a start that meets elsewhere still finds it.
            const std::string text = std::to_string(::getpid()) + " " +
                                     (meets && listen() ? m_meetPath + "/" + m_socketName : "") +
                                     "\n";
            // A killed copy's file may still hold its text.
            if (m_lock.held() && ::ftruncate(m_lock.fd(), 0) == 0 &&
                ::pwrite(m_lock.fd(), text.data(), text.size(), 0) < 0)
                say(FormatText(IDS_COPY_LOCK_SILENT, {m_settings}));
            return Outcome::Run;
        }
        // Held by another copy: "PID SOCKET", empty for a moment while that copy starts. A
        // locked folder holds no text: its copy listens where this start would.
        const std::string held =
            place == Place::Folder ? (meets ? "? " + m_meetPath + "/" + m_socketName + "\n" : "?\n")
                                   : LockFile::content(m_lockFolder.get(), m_lockName);
        const std::string pid = firstWord(held);
        const std::string holder =
            pid == "?" ? FormatText(IDS_COPY_ANOTHER_PROCESS) : FormatText(IDS_COPY_PROCESS, {pid});
        const size_t space = held.find(' ');
        const std::string socket =
            space == std::string::npos ? "" : held.substr(space + 1, held.find('\n') - space - 1);
        std::string reply;
        const Answer answer = socket.empty() ? Answer::NoSocket : ask(socket, reply);
        if (answer == Answer::NoSocket && held.find('\n') != std::string::npos && socket.empty()) {
            say(FormatText(IDS_COPY_CANNOT_BRING, {m_settings, holder}));
            return Outcome::Refused;
        }
        if (answer == Answer::Taken) {
            // "taken PID DISPLAY"
            const size_t at = reply.find(' ', 6);
            const std::string where = at == std::string::npos ? "" : reply.substr(at + 1);
            if (where != m_display)
                say(FormatText(IDS_COPY_ON_OTHER_DISPLAY,
                               {m_settings, where, reply.substr(6, at - 6)}));
            return Outcome::HandedOver;
        }
        if (answer == Answer::Silent) {
            say(FormatText(IDS_COPY_DOES_NOT_ANSWER, {m_settings, holder}));
            return Outcome::Refused;
        }
        if (steady_clock::now() >= giveUp) {
            say(FormatText(IDS_COPY_UNREACHABLE, {m_settings, holder}));
            return Outcome::Refused;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

SingleCopy::Answer SingleCopy::ask(const std::string& socket, std::string& reply)
{
    // Only a socket in a folder of this user's own that nobody else can use.
    const size_t slash = socket.find_last_of('/');
    FileDescriptor folder;
    std::string problem;
    if (slash == std::string::npos || !openPrivate(socket.substr(0, slash), folder, problem))
        return Answer::NoSocket;
    sockaddr_un address;
    const socklen_t length =
        addressOf(socket.substr(0, slash), folder.get(), socket.substr(slash + 1), address);
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd || length == 0 ||
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        !peerIsThisUser(fd.get()))
        return Answer::NoSocket; // not listening yet, or no more
    sendLine(fd.get(), m_proof.empty() ? m_display : m_display + "\t" + m_proof);
    switch (readLine(fd.get(), reply, steady_clock::now() + kAnswerWait)) {
    case Read::Line:
        return reply.starts_with("taken ") ? Answer::Taken : Answer::Ending;
    case Read::Closed: // the copy closed its listener with this start still queued
        return Answer::Ending;
    case Read::TimedOut:
        break;
    }
    return Answer::Silent;
}

bool SingleCopy::listen()
{
    ::unlinkat(m_meetFolder.get(), m_socketName.c_str(), 0); // a copy's that was killed
    sockaddr_un address;
    const socklen_t length = addressOf(m_meetPath, m_meetFolder.get(), m_socketName, address);
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    int wake[2];
    if (!listener || length == 0 ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_listener = std::move(listener);
    m_wake[0] = FileDescriptor(wake[0]);
    m_wake[1] = FileDescriptor(wake[1]);
    // Every signal stays with the other threads, whose handlers expect them.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    m_thread = std::thread([this] { serve(); });
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void SingleCopy::serve()
{
    for (;;) {
        const int hangUp = m_hangUp.load();
        pollfd fds[3] = {
            {m_listener.get(), POLLIN, 0}, {m_wake[0].get(), POLLIN, 0}, {hangUp, POLLRDHUP, 0}};
        if (::poll(fds, hangUp >= 0 ? 3 : 2, -1) < 0)
            continue;
        if (fds[1].revents) {
            char bytes[16];
            const ssize_t n = ::read(m_wake[0].get(), bytes, sizeof bytes);
            if (n > 0 && std::memchr(bytes, 'q', static_cast<size_t>(n)))
                return;
            continue; // another descriptor to watch
        }
        if (hungUp(hangUp)) {
            // The display has gone, and with it the window, whatever the thread it belongs
            // to is blocked in: a start from now on is a start of its own.
            m_ending = true;
            const std::lock_guard<std::mutex> guard(m_mutex);
            letGo();
            return;
        }
        for (;;) {
            const FileDescriptor peer(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer)
                break;
            answer(peer.get());
        }
    }
}

void SingleCopy::answer(int peer)
{
    if (!peerIsThisUser(peer))
        return;
    std::string line;
    readLine(peer, line, steady_clock::now() + std::chrono::seconds(1));
    if (isEnding()) {
        sendLine(peer, "ending");
        return;
    }
    OnStart onStart;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Before its window is up, a copy may yet fail to show one (a display that does not
        // answer): the start waits for the answer until then.
        if (!m_onStart) {
            m_waiting.push_back({FileDescriptor(::fcntl(peer, F_DUPFD_CLOEXEC, 0)), line});
            return;
        }
        onStart = m_onStart;
    }
    sendLine(peer, taken());
    deliver(onStart, line);
}

std::string SingleCopy::taken() const
{
    return "taken " + std::to_string(::getpid()) + " " + m_display;
}

bool SingleCopy::isEnding() const
{
    return m_ending.load() || endRequested() || hungUp(m_hangUp.load());
}

void SingleCopy::onStart(OnStart onStart)
{
    std::vector<Waiting> waiting;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_onStart = onStart;
        waiting = std::exchange(m_waiting, {});
    }
    for (const Waiting& start : waiting) {
        sendLine(start.peer.get(), isEnding() ? "ending" : taken());
        if (onStart && !isEnding())
            deliver(onStart, start.line);
    }
}

void SingleCopy::endOnHangUp(int fd)
{
    m_hangUp = fd;
    if (m_wake[1]) [[maybe_unused]]
        const ssize_t written = ::write(m_wake[1].get(), "h", 1);
}

void SingleCopy::announceEnding()
{
    m_ending = true;
}

void SingleCopy::release()
{
    m_ending = true;
    if (m_thread.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1].get(), "q", 1);
        m_thread.join();
    }
    const std::lock_guard<std::mutex> guard(m_mutex);
    letGo();
}

void SingleCopy::letGo()
{
    // The socket goes first, while the lock still keeps the name from a new copy; the starts
    // that waited for the window see their connection end, and run themselves.
    if (m_listener) {
        m_listener.reset();
        ::unlinkat(m_meetFolder.get(), m_socketName.c_str(), 0);
    }
    m_waiting.clear();
    m_lock.release();
    m_folderLock.reset();
}
