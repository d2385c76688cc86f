// The framework's byte texts in Qt's strings and back, through WindowText, so that bytes that
// are not UTF-8 survive a control.
#pragma once

#include "platform/base/WindowText.h"

#include <QString>

#include <string>
#include <string_view>

inline QString ToQString(std::string_view bytes)
{
    const std::u16string text = window_text::decode(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text)
{
    return window_text::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<size_t>(text.size())));
}
