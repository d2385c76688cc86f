// The framework's text type: a value type holding UTF-8 bytes. It offers what the program
// and the stand-in use of it, no more; formatting and conversions live with their callers.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }

    // Replaces the text with string resource id; false, and empty, when there is none.
    BOOL LoadString(UINT id);

    // The bytes for the stand-in, which works on std::string.
    const std::string& Bytes() const { return m_text; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_text == (b ? b : ""); }

private:
    std::string m_text;
};
