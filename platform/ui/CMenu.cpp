/*
 * Menu items are kept as plain data, and a QMenu is built from them only while Track runs.
 * CreateSystemMenu fills the standard system-menu list from string resources. Track settles which
 * items are enabled from the owner's minimised state each time it is shown, so the stored flags
 * stay as they were appended.
 */
#include "platform/ui/CMenu.h"

#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    // The command id is narrowed to UINT when stored.
    m_items.push_back({flags, static_cast<UINT>(id), CString(text)});
    return TRUE;
}

std::unique_ptr<CMenu> CMenu::CreateSystemMenu(DWORD style)
{
    // The frame of a dialog cannot be sized or maximised, so those two are always greyed.
    auto menu = std::make_unique<CMenu>();
    // Each item's text is the formatted string resource given by its id.
    const auto item = [&](UINT flags, UINT command, UINT text) {
        menu->AppendMenu(flags, command, FormatText(text).c_str());
    };
    item(MF_STRING, SC_RESTORE, AFX_IDS_SCRESTORE);
    item(MF_STRING, SC_MOVE, AFX_IDS_SCMOVE);
    item(MF_STRING | MF_GRAYED, SC_SIZE, AFX_IDS_SCSIZE);
    // Minimise is greyed unless the window's style has WS_MINIMIZEBOX.
    item((style & WS_MINIMIZEBOX) ? MF_STRING : MF_STRING | MF_GRAYED, SC_MINIMIZE,
         AFX_IDS_SCMINIMIZE);
    item(MF_STRING | MF_GRAYED, SC_MAXIMIZE, AFX_IDS_SCMAXIMIZE);
    // A separator keeps id 0 and null text; Track looks only at its flag.
    menu->AppendMenu(MF_SEPARATOR);
    item(MF_STRING, SC_CLOSE, AFX_IDS_SCCLOSE);
    return menu;
}

UINT CMenu::Track(CWnd& owner, const QPoint& position) const
{
    QMenu menu(owner.Widget());
    const bool minimized = owner.IsIconic();
    for (const Item& item : m_items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.text.Bytes()));
        // The id rides on the action so the chosen action maps back to its command.
        action->setData(item.id);
        // Restore only makes sense for a minimised window, minimise only for a shown one.
        bool enabled = !(item.flags & MF_GRAYED);
        // Restore ignores its stored flag: a minimised window gets Restore enabled and Move and
        // Minimise disabled, and a shown one the reverse.
        if (item.id == SC_RESTORE)
            enabled = minimized;
        if (item.id == SC_MINIMIZE || item.id == SC_MOVE)
            enabled = enabled && !minimized;
        action->setEnabled(enabled);
    }
    // exec runs until an item is chosen or the menu is dismissed; a dismissal yields a null action
    // and so 0.
    QAction* chosen = menu.exec(position);
    return chosen ? chosen->data().toUInt() : 0;
}
