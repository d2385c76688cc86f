#include "platform/ui/RunningCopy.h"

#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/SingleCopy.h"
#include "platform/base/StartupProof.h"
#include "platform/ui/FrontWindow.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <memory>

// Last, since its macros would change words of the headers above.
#include <X11/Xlib.h>

namespace {

std::unique_ptr<SingleCopy> copy;
std::string ownDisplay;

} // namespace

std::string RunningCopy::displayName()
{
    if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) {
        // ":0.0" is screen 0 of display ":0", where a window of ":0" is too.
        std::string name = x11;
        if (name.starts_with("unix:")) // the local socket, as ":0" is
            name.erase(0, 4);
        const size_t colon = name.rfind(':');
        if (const size_t dot = name.rfind('.');
            colon != std::string::npos && dot > colon && dot != std::string::npos)
            name.resize(dot);
        return FormatText(IDS_X_DISPLAY, {name});
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        return FormatText(IDS_WAYLAND_DISPLAY, {wayland});
    return FormatText(IDS_ANY_DISPLAY);
}

std::optional<int> RunningCopy::start(const std::string& settingsFile)
{
    ownDisplay = displayName();
    copy = std::make_unique<SingleCopy>(ownDisplay, StartupProof::fromEnvironment().word());
    switch (copy->claim(profile::identityPath(settingsFile))) {
    case SingleCopy::Outcome::Run:
        // An exit that does not come back through main (Qt's, when the display is lost) lets
        // go too, after the handlers registered later have saved.
        std::atexit(end);
        return std::nullopt;
    case SingleCopy::Outcome::HandedOver:
        copy.reset();
        return 0;
    case SingleCopy::Outcome::Refused:
        break;
    }
    copy.reset();
    return 1;
}

RunningCopy::RunningCopy()
{
    if (!copy)
        return;
    // Called on the copy's listening thread.
    copy->onStart([](const HandOver::Request& start) {
        FrontWindow::bringToFront(StartupProof::fromStart(start.proof, start.display, ownDisplay));
    });
    // A platform may offer the interface with no display behind it (offscreen).
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->display())
        copy->endOnHangUp(ConnectionNumber(x11->display()));
}

void RunningCopy::announceEnding()
{
    if (copy)
        copy->announceEnding();
}

void RunningCopy::end()
{
    if (copy)
        copy->release();
}
