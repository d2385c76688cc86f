/*
 * Converts between a file's raw bytes and the UTF-8 text that IniText works on. decode picks the
 * encoding from a leading byte-order mark, testing UTF-16LE first, and records it along with any
 * odd last byte; encode puts back the same mark and that byte, so the file keeps the form it was
 * read in.
 */
#include "platform/base/IniEncoding.h"

#include "platform/base/Utf8.h"

#include <cstdint>

namespace ini {
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";

bool startsWith(const std::string& bytes, const char* prefix, size_t length)
{
    return bytes.compare(0, length, prefix, length) == 0;
}

void appendUtf16(std::string& out, std::uint32_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    // Low byte first, as UTF-16LE stores each unit; callers pass units below 0x10000.
    out += static_cast<char>(unit >> 8);
}

std::string utf16ToUtf8(const std::string& bytes, size_t begin, size_t end)
{
    std::string out;
    out.reserve((end - begin) / 2 * 3 / 2);
    const auto unitAt = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    for (size_t i = begin; i + 1 < end; i += 2) {
        std::uint32_t c = unitAt(i);
        // A high surrogate joins the next unit only when a whole unit follows and is a low
        // surrogate; otherwise it passes on alone. D83D then DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < end) {
            if (const std::uint32_t low = unitAt(i + 2); low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The reverse of utf16ToUtf8; a byte that starts no sequence stands for the code point of its
// value, so no 8-bit value is lost on the way into a UTF-16 file.
std::string utf8ToUtf16(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = DecodeUtf8(std::string_view(text).substr(i), c);
        // A rejected byte becomes one unit of its own value: a lone 0xE9 is written as 0x00E9.
        if (length == 0) {
            appendUtf16(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        i += length;
        if (c >= 0x10000) {
            appendUtf16(out, 0xD800 + ((c - 0x10000) >> 10));
            appendUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            appendUtf16(out, c);
        }
    }
    return out;
}

} // namespace

EncodedText decode(std::string bytes)
{
    EncodedText file;
    if (startsWith(bytes, kUtf16LeBom, 2)) {
        file.encoding = Encoding::Utf16Le;
        // An odd last byte forms no unit, so it is set aside in trailer.
        const size_t end = bytes.size() - (bytes.size() % 2);
        file.text = utf16ToUtf8(bytes, 2, end);
        file.trailer = bytes.substr(end);
    } else if (startsWith(bytes, kUtf8Bom, 3)) {
        file.encoding = Encoding::Utf8Bom;
        file.text = bytes.substr(3);
    } else {
        file.text = std::move(bytes);
    }
    return file;
}

std::string encode(const EncodedText& file)
{
    switch (file.encoding) {
    case Encoding::Utf16Le:
        return kUtf16LeBom + utf8ToUtf16(file.text) + file.trailer;
    case Encoding::Utf8Bom:
        return kUtf8Bom + file.text;
    case Encoding::Bytes:
        break;
    }
    return file.text;
}

} // namespace ini
