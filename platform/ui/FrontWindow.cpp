#include "platform/ui/FrontWindow.h"

#include "platform/base/StartupProof.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

struct Marked {
    QWidget* widget;
    QPointer<QWidget> alive; // read on the window's thread only
    xcb_window_t x11;
};

std::mutex mutex; // guards what follows; held while requests about a marked window are sent
std::vector<Marked> marked;
std::optional<StartupProof> early;
xcb_connection_t* x11 = nullptr;

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

enum Atom {
    ActiveWindow,
    Supported,
    StartupId,
    Utf8String,
    UserTimeWindow,
    UserTime,
    StartupInfoBegin,
    StartupInfo,
    WmState,
    AtomCount
};

std::array<xcb_atom_t, AtomCount> internAtoms(xcb_connection_t* c)
{
    static constexpr const char* names[AtomCount] = {
        "_NET_ACTIVE_WINDOW",
        "_NET_SUPPORTED",
        "_NET_STARTUP_ID",
        "UTF8_STRING",
        "_NET_WM_USER_TIME_WINDOW",
        "_NET_WM_USER_TIME",
        "_NET_STARTUP_INFO_BEGIN",
        "_NET_STARTUP_INFO",
        "WM_STATE",
    };
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, AtomCount> atoms{};
    for (int i = 0; i < AtomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr),
                                                   &std::free);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

// The first 32-bit values of a window's property, none when it has none.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type, uint32_t count)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, count), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The time of the user's last input to window, as the program told the window manager.
std::optional<uint32_t> userTime(xcb_connection_t* c, const std::array<xcb_atom_t, AtomCount>& a,
                                 xcb_window_t window)
{
    const std::vector<uint32_t> holder = property(c, window, a[UserTimeWindow], XCB_ATOM_WINDOW, 1);
    const std::vector<uint32_t> time =
        property(c, holder.empty() ? window : holder[0], a[UserTime], XCB_ATOM_CARDINAL, 1);
    if (time.empty())
        return std::nullopt;
    return time[0];
}

void sendToRoot(xcb_connection_t* c, xcb_window_t root, uint32_t mask,
                const xcb_client_message_event_t& event)
{
    xcb_send_event(c, 0, root, mask, reinterpret_cast<const char*>(&event));
}

// Ends the launcher's startup notification: "remove: ID=..." in pieces of 20 bytes, its
// closing zero included, the id quoted as the startup notification rules read it.
void endLaunch(xcb_connection_t* c, const std::array<xcb_atom_t, AtomCount>& a, xcb_window_t root,
               xcb_window_t window, const std::string& startupId)
{
    std::string text = "remove: ID=\"";
    for (const char ch : startupId) {
        if (ch == '"' || ch == '\\')
            text += '\\';
        text += ch;
    }
    text += '"';
    const size_t length = text.size() + 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = a[StartupInfoBegin];
    for (size_t sent = 0; sent < length; sent += 20) {
        std::memset(event.data.data8, 0, 20);
        std::memcpy(event.data.data8, text.c_str() + sent, std::min<size_t>(20, length - sent));
        sendToRoot(c, root, XCB_EVENT_MASK_PROPERTY_CHANGE, event);
        event.type = a[StartupInfo];
    }
}

// Asks the window manager to activate front, which raises it, restores it and its owner when
// minimised and brings it from another workspace, if the user's action is recent enough for
// its rules. The startup id on the window lets a manager that saw the launch (mutter, KWin)
// treat it as that launch's window.
void bringToFrontX11(xcb_connection_t* c, xcb_window_t front, xcb_window_t main,
                     const StartupProof& proof)
{
    const std::array<xcb_atom_t, AtomCount> a = internAtoms(c);
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, front), nullptr), &std::free);
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    std::optional<uint32_t> time = proof.timestamp();
    if (!time)
        time = userTime(c, a, front);
    if (!time)
        time = userTime(c, a, main);
    if (!proof.startupId.empty())
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, front, a[StartupId], a[Utf8String], 8,
                            static_cast<uint32_t>(proof.startupId.size()), proof.startupId.data());
    const std::vector<uint32_t> supported = property(c, root, a[Supported], XCB_ATOM_ATOM, 1024);
    if (std::find(supported.begin(), supported.end(), a[ActiveWindow]) != supported.end()) {
        const auto activate = [&](xcb_window_t window) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = a[ActiveWindow];
            event.data.data32[0] = 1; // asked by an application
            event.data.data32[1] = time.value_or(XCB_CURRENT_TIME);
            sendToRoot(c, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       event);
        };
        // A box's owner that is minimised is restored first, as not every manager restores
        // the owner of a box it activates.
        constexpr uint32_t kIconic = 3;
        if (main != front && property(c, main, a[WmState], a[WmState], 1) == std::vector{kIconic})
            activate(main);
        activate(front);
    } else {
        // Without a window manager that activates, nothing stands between the window and
        // the front.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, front, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, front, XCB_CURRENT_TIME);
    }
    if (!proof.startupId.empty())
        endLaunch(c, a, root, front, proof.startupId);
    xcb_flush(c);
}

// The window's thread: where the platform activates only through Qt (Wayland), a token is
// taken from the environment by the window's activation, and not left for the commands.
void bringToFrontQt(const StartupProof& proof)
{
    QWidget* main = nullptr;
    QWidget* front = nullptr;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        for (const Marked& window : marked)
            if (window.alive) {
                main = main ? main : window.alive.data();
                front = window.alive.data();
            }
    }
    if (!front)
        return;
    if (main->isMinimized())
        main->showNormal();
    const std::string& token =
        proof.activationToken.empty() ? proof.startupId : proof.activationToken;
    if (!token.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    front->raise();
    front->activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace

FrontWindow::FrontWindow(QWidget* window) : m_window(window)
{
    std::optional<StartupProof> waiting;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        // A platform may offer the interface with no display behind it (offscreen).
        if (auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            native && native->display())
            x11 = native->connection();
        marked.push_back({window, window, x11 ? static_cast<xcb_window_t>(window->winId()) : 0});
        waiting = std::exchange(early, std::nullopt);
    }
    if (waiting)
        bringToFront(*waiting);
}

FrontWindow::~FrontWindow()
{
    const std::lock_guard<std::mutex> guard(mutex);
    const auto at = std::find_if(marked.rbegin(), marked.rend(), [this](const Marked& window) {
        return window.widget == m_window;
    });
    if (at != marked.rend())
        marked.erase(std::next(at).base());
}

void FrontWindow::bringToFront(const StartupProof& proof)
{
    {
        const std::lock_guard<std::mutex> guard(mutex);
        if (marked.empty()) {
            early = proof;
            return;
        }
        if (x11) {
            bringToFrontX11(x11, marked.back().x11, marked.front().x11, proof);
            return;
        }
    }
    QMetaObject::invokeMethod(
        qGuiApp, [proof] { bringToFrontQt(proof); }, Qt::QueuedConnection);
}
