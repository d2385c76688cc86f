// Painting a window inside its WM_PAINT: the device context wraps a painter on the window's
// widget for the duration of the paint. It draws icons; other drawing is Qt's own.
#pragma once

#include "platform/base/WinTypes.h"

#include <memory>

class CWnd;
class QPainter;

struct DeviceContextObject;

class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const;
    BOOL DrawIcon(int x, int y, HICON icon);

    // The painter behind a device context handle.
    static QPainter& PainterOf(HDC dc);

private:
    std::unique_ptr<DeviceContextObject> m_dc;
};

int GetSystemMetrics(int index);
