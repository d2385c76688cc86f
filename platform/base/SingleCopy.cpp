#include "platform/base/SingleCopy.h"

#include "platform/base/CopyContact.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long a start waits for a running copy's answer, and for a copy that is ending to let
// go; the copy answers from a thread of its own at once, so only a stopped copy is silent.
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr auto kEndingWait = std::chrono::seconds(10);

} // namespace

SingleCopy::SingleCopy(std::string display, std::string proof)
    : m_display(display), m_proof(std::move(proof)), m_listener(std::move(display))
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
    char key[17];
    std::snprintf(key, sizeof key, "%016llx",
                  static_cast<unsigned long long>(profile::fileKey(settingsFile)));
    m_key = key;
    std::string refusedPlace;
    m_meeting.openMeeting(refusedPlace);
    const auto giveUp = steady_clock::now() + kEndingWait;
    for (;;) {
        switch (m_lock.tryTake(settingsFile, key, m_meeting)) {
        case CopyLock::Result::Nowhere:
            say(FormatText(IDS_COPY_NO_LOCK_ANYWHERE, {m_settings, m_lock.whyNotBeside()}));
            return Outcome::Run;
        case CopyLock::Result::Held:
            return become(refusedPlace);
        case CopyLock::Result::Busy:
            break;
        }
        // "PID SOCKET", empty for a moment while that copy starts.
        const std::string held = m_lock.holderText();
        const size_t space = held.find(' ');
        const std::string pid = held.substr(0, std::min(space, held.find('\n')));
        const std::string socket =
            space == std::string::npos ? "" : held.substr(space + 1, held.find('\n') - space - 1);
        const std::string holder = FormatText(IDS_COPY_PROCESS, {pid});
        if (held.find('\n') != std::string::npos && socket.empty()) {
            say(FormatText(IDS_COPY_CANNOT_BRING, {m_settings, holder}));
            return Outcome::Refused;
        }
        HandOver::Reply reply;
        switch (socket.empty()
                    ? CopyContact::Answer::NoSocket
                    : CopyContact::ask(socket, {m_display, m_proof}, kAnswerWait, reply)) {
        case CopyContact::Answer::Taken:
            if (reply.display != m_display)
                say(FormatText(IDS_COPY_ON_OTHER_DISPLAY, {m_settings, reply.display, reply.pid}));
            return Outcome::HandedOver;
        case CopyContact::Answer::Silent:
            say(FormatText(IDS_COPY_DOES_NOT_ANSWER, {m_settings, holder}));
            return Outcome::Refused;
        case CopyContact::Answer::Ending:
        case CopyContact::Answer::NoSocket:
            break;
        }
        if (steady_clock::now() >= giveUp) {
            say(FormatText(IDS_COPY_UNREACHABLE, {m_settings, holder}));
            return Outcome::Refused;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

SingleCopy::Outcome SingleCopy::become(const std::string& refusedPlace)
{
    if (!m_lock.whyNotBeside().empty())
        say(FormatText(IDS_COPY_LOCK_ELSEWHERE,
                       {m_settings, m_lock.whyNotBeside(), m_meeting.path()}));
    if (!refusedPlace.empty())
        say(refusedPlace);
    if (const std::string risk = profile::otherNames(m_settings); !risk.empty())
        say(FormatText(IDS_COPY_OTHER_NAMES, {m_settings, risk}));
    std::string problem;
    const PrivateFolder& place = m_meeting || !m_own.makeOwn(problem) ? m_meeting : m_own;
    const std::string name = std::string("tolvane-") + m_key + ".socket";
    const bool listens = place && m_listener.listen(place, name, [this] {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_lock.release();
    });
    // The lock names the socket, so a start that meets elsewhere still finds it; a killed
    // copy's file may still hold its text.
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_lock.write(std::to_string(::getpid()) + " " +
                      (listens ? place.path() + "/" + name : "") + "\n"))
        say(FormatText(IDS_COPY_LOCK_SILENT, {m_settings}));
    return Outcome::Run;
}

void SingleCopy::release()
{
    m_listener.stop();
    letGo();
}

void SingleCopy::letGo()
{
    // The socket has gone first, while the lock still kept the file from a new copy.
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_lock.release();
}
