#include "platform/ui/SessionEnd.h"

#include "platform/base/EndRequest.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/ui/BlockedThread.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RunningCopy.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>
#include <qguiapplication_platform.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {

std::string name;
QtMessageHandler qtHandler = nullptr;
bool displayLost = false;

// Whether Qt's display connection has broken. On X11 the connection says so itself; Qt 6.4
// offers no such interface on Wayland, where only its message tells.
bool displayBroke(const QString& message)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        return xcb_connection_has_error(x11->connection()) != 0;
    return message.contains(QLatin1String("Wayland connection broke"));
}

// Qt says in a line of its own that the display connection broke, then exits; the line the
// user gets is ours, once the settings are saved.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && displayBroke(message)) {
        displayLost = true;
        RunningCopy::announceEnding();
        return;
    }
    qtHandler(type, context, message);
}

// Xlib's own handler of a broken connection prints a line of its own and exits; this one only
// notes the loss and exits, so that the exit handler saves and says so in the program's line.
extern "C" int onDisplayBroken(void*)
{
    displayLost = true;
    RunningCopy::announceEnding();
    std::exit(1);
}

// Xlib is the X11 platform's, loaded with it, and not linked here: looked up where it is.
void handleBrokenDisplay()
{
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(onDisplayBroken);
}

void printFailedSave(const profile::Failure& failure)
{
    PrintLine(IDS_LINE_NOT_SAVED, {name, failure.path, failure.reason});
}

void onExit()
{
    if (!CDialog::ActiveModal())
        return; // the dialogs ended the ordinary way
    CDialog::SendDestroyToAllModal();
    const auto& failure = profile::writeFailure();
    if (displayLost)
        PrintLine(failure ? IDS_LINE_DISPLAY_LOST : IDS_LINE_DISPLAY_LOST_SAVED, {name});
    if (failure)
        printFailedSave(*failure);
}

} // namespace

SessionEnd::SessionEnd(std::string programName)
{
    name = std::move(programName);
    qtHandler = qInstallMessageHandler(onQtMessage);
    std::atexit(onExit);
    handleBrokenDisplay();
    EndRequest::install();
    if (EndRequest::fd() < 0)
        return;
    m_endRequest = std::make_unique<QSocketNotifier>(EndRequest::fd(), QSocketNotifier::Read);
    QObject::connect(m_endRequest.get(), &QSocketNotifier::activated, [this] {
        m_endRequest->setEnabled(false); // the request stays readable; one is enough
        // A command's handler finishes first, under every event dispatcher.
        BlockedThread::WhenFree([] { CDialog::CloseAllModal(); });
    });
}

SessionEnd::~SessionEnd() = default;

bool SessionEnd::reportFailedSave()
{
    const auto& failure = profile::writeFailure();
    if (!failure)
        return false;
    printFailedSave(*failure);
    if (EndRequest::signal() == 0)
        AfxMessageBox(AfxFormatString2(AFX_IDP_FAILED_TO_SAVE_DOC, failure->path.c_str(),
                                       failure->reason.c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
    return true;
}
