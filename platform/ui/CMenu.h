// A menu: a list of items with a command id and text, or separators. A window's system menu
// is kept here, because window managers do not let a program add to their own; its standard
// items send the system commands that the window manager's menu would.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinUser.h"

#include <memory>
#include <vector>

class CWnd;
class QPoint;

class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        CString text;
    };

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    const std::vector<Item>& Items() const { return m_items; }

    // The standard items for a window of the given style.
    static std::unique_ptr<CMenu> CreateSystemMenu(DWORD style);

    // Shows the menu at a global position; returns the chosen command, or 0.
    UINT Track(CWnd& owner, const QPoint& position) const;

private:
    std::vector<Item> m_items;
};
