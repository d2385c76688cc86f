#include "platform/ui/CMenu.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    m_items.push_back({flags, static_cast<UINT>(id), CString(text)});
    return TRUE;
}

std::unique_ptr<CMenu> CMenu::CreateSystemMenu(DWORD style)
{
    // The frame of a dialog cannot be sized or maximised, so those two are always greyed.
    auto menu = std::make_unique<CMenu>();
    menu->AppendMenu(MF_STRING, SC_RESTORE, "&Wiederherstellen");
    menu->AppendMenu(MF_STRING, SC_MOVE, "&Verschieben");
    menu->AppendMenu(MF_STRING | MF_GRAYED, SC_SIZE, "&Größe ändern");
    menu->AppendMenu((style & WS_MINIMIZEBOX) ? MF_STRING : MF_STRING | MF_GRAYED, SC_MINIMIZE,
                     "Mi&nimieren");
    menu->AppendMenu(MF_STRING | MF_GRAYED, SC_MAXIMIZE, "Ma&ximieren");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, "&Schließen\tAlt+F4");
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
        action->setData(item.id);
        // Restore only makes sense for a minimised window, minimise only for a shown one.
        bool enabled = !(item.flags & MF_GRAYED);
        if (item.id == SC_RESTORE)
            enabled = minimized;
        if (item.id == SC_MINIMIZE || item.id == SC_MOVE)
            enabled = enabled && !minimized;
        action->setEnabled(enabled);
    }
    QAction* chosen = menu.exec(position);
    return chosen ? chosen->data().toUInt() : 0;
}
