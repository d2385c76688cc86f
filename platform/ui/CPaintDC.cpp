/*
 * A device context handle points to a DeviceContextObject whose QPainter is opened on the window's
 * widget when the CPaintDC is built and ended when it is destroyed. PainterOf turns a handle back
 * into that painter, so a handle is usable only while its CPaintDC lives.
 */
#include "platform/ui/CPaintDC.h"

#include "platform/base/WinUser.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/IconObject.h"

#include <QPainter>
#include <QWidget>

struct DeviceContextObject {
    explicit DeviceContextObject(QWidget* widget) : painter(widget) {}
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* window) : m_dc(std::make_unique<DeviceContextObject>(window->Widget())) {}

CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() const
{
    return m_dc.get();
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    // A null icon draws nothing and reports FALSE.
    if (!icon)
        return FALSE;
    m_dc->painter.drawPixmap(x, y, icon->pixmap);
    return TRUE;
}

QPainter& CPaintDC::PainterOf(HDC dc)
{
    return dc->painter;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        // Both icon dimensions report 32; every other index reports 0.
        return 32;
    default:
        return 0;
    }
}
