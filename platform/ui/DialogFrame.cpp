#include "platform/ui/DialogFrame.h"

#include "platform/base/WinUser.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcutEvent>
#include <QWindow>

#include <algorithm>

namespace {

int virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_F1:
        return VK_F1;
    default:
        return (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) ? 'A' + (qtKey - Qt::Key_A) : 0;
    }
}

} // namespace

DialogFrame::DialogFrame(CDialog& dialog, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_dialog(dialog)
{
    installEventFilter(this);
}

void DialogFrame::watch(QWidget* control)
{
    control->installEventFilter(this);
}

void DialogFrame::rememberFocus()
{
    if (QWidget* focus = focusWidget(); focus && focus != this)
        m_focus = focus;
}

void DialogFrame::belongTo(QWidget* owner)
{
    m_owner = owner;
    winId();
    windowHandle()->setTransientParent(owner->windowHandle());
    setWindowModality(Qt::WindowModal);
    if (!testAttribute(Qt::WA_SetWindowIcon))
        setWindowIcon(owner->windowIcon());
    // Placed by the program, since a window manager may centre a box on the screen; the frame
    // around it is taken to be the owner's.
    const QPoint frame = owner->geometry().topLeft() - owner->frameGeometry().topLeft();
    QRect placed(QPoint(), size());
    placed.moveCenter(owner->geometry().center());
    if (const QScreen* screen = owner->screen()) {
        const QRect room =
            screen->availableGeometry().adjusted(frame.x(), frame.y(), -frame.x(), -frame.x());
        placed.moveLeft(
            std::max(room.left(), std::min(placed.left(), room.right() - placed.width())));
        placed.moveTop(
            std::max(room.top(), std::min(placed.top(), room.bottom() - placed.height())));
    }
    move(placed.topLeft() - frame);
}

void DialogFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A box minimised on its own would leave its owner up and answering nothing: the owner
    // goes down with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_owner &&
        !m_owner->isMinimized())
        m_owner->showMinimized();
}

void DialogFrame::paintEvent(QPaintEvent*)
{
    m_dialog.SendMessage(WM_PAINT);
}

void DialogFrame::closeEvent(QCloseEvent* event)
{
    // The dialog decides; it closes the window itself through EndDialog.
    event->ignore();
    m_dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowDeactivate)
        rememberFocus();
    if (watched == this && event->type() == QEvent::WindowActivate && !focusWidget() && m_focus &&
        m_focus->isEnabled() && m_focus->isVisible())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
    // A window that a modal box blocks takes no key, now or later.
    if (!isEnabled() && (event->type() == QEvent::KeyPress || event->type() == QEvent::Shortcut ||
                         event->type() == QEvent::ShortcutOverride))
        return true;
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    // A button keeps Qt's shortcut for its mnemonic, which screen readers announce, but the
    // press is the dialog manager's, as on the platform.
    if (event->type() == QEvent::Shortcut) {
        const QKeyCombination combination = static_cast<QShortcutEvent*>(event)->key()[0];
        const int vk = virtualKey(combination.key());
        if (vk >= 'A' && vk <= 'Z')
            m_dialog.PreTranslateKey(vk, false, false, true);
        return true;
    }
    if (event->type() == QEvent::ContextMenu && watched == this) {
        openSystemMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return false;
}

bool DialogFrame::handleKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // Alt+Space opens the system menu where the window manager leaves it to the program; the
    // menu key opens it everywhere.
    if ((key->key() == Qt::Key_Space && alt && !ctrl && !shift) || key->key() == Qt::Key_Menu) {
        openSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    const int vk = virtualKey(key->key());
    return vk != 0 &&
           m_dialog.PreTranslateKey(vk, shift || key->key() == Qt::Key_Backtab, ctrl, alt);
}

void DialogFrame::openSystemMenu(const QPoint& globalPosition)
{
    CMenu* menu = m_dialog.GetSystemMenu(FALSE);
    if (!menu)
        return;
    if (const UINT command = menu->Track(m_dialog, globalPosition))
        m_dialog.SendMessage(WM_SYSCOMMAND, command, 0);
}
