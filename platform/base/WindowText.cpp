#include "platform/base/WindowText.h"

#include "platform/base/Utf8.h"

namespace window_text {
namespace {

constexpr char16_t kEscape = 0xDC00;

// The code point of the valid UTF-8 sequence at the start of bytes, and its length; 0 when
// there is none. A surrogate's bytes are no character of the window's.
size_t decodeOne(std::string_view bytes, char32_t& point)
{
    const size_t length = DecodeUtf8(bytes, point);
    return point >= 0xD800 && point <= 0xDFFF ? 0 : length;
}

} // namespace

std::u16string decode(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t point = 0;
        const size_t length = decodeOne(bytes, point);
        if (length == 0) {
            text += static_cast<char16_t>(kEscape + static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
            continue;
        }
        if (point >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(point);
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string encode(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= kEscape + 0x80 && unit <= kEscape + 0xFF) {
            bytes += static_cast<char>(unit - kEscape);
        } else {
            // Another lone surrogate, which only a program could have put there, keeps its
            // three bytes, as the settings file's UTF-16 decoding writes it.
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

} // namespace window_text
