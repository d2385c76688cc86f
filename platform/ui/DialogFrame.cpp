#include "platform/ui/DialogFrame.h"

#include "platform/base/WinUser.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QShortcutEvent>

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
