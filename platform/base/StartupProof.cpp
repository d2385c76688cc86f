/*
 * Reads the X11 startup id and the Wayland activation token from the environment, packs them into
 * one comma-joined word of NAME=VALUE pairs with percent escapes, and unpacks such a word again.
 * fromWord skips any pair it cannot read, so a bad pair loses only itself. timestamp parses the
 * digits after the last "_TIME" in the startup id.
 */
#include "platform/base/StartupProof.h"

#include <cstdlib>

namespace {

constexpr std::string_view kStartupIdName = "DESKTOP_STARTUP_ID";
constexpr std::string_view kTokenName = "XDG_ACTIVATION_TOKEN";

bool isPlain(unsigned char c)
{
    // Plain means printable ASCII other than space, '%' (the escape itself) and ',' (the pair
    // separator); every other byte, 0x80 and up included, is escaped.
    return c > ' ' && c < 0x7f && c != '%' && c != ',';
}

std::string escaped(std::string_view value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : value) {
        if (isPlain(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            // Two uppercase hex digits per byte, so a space (0x20) becomes "%20".
            text += kDigits[c >> 4];
            text += kDigits[c & 0xf];
        }
    }
    return text;
}

int digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            value += text[i];
            continue;
        }
        // A '%' needs two characters after it: "%4" at the end, or "%G1", rejects the whole value.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = digit(text[i + 1]);
        const int low = digit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        value += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return value;
}

std::string variable(std::string_view name)
{
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return {};
    const std::string text = value;
    // An oversized value counts as absent rather than being truncated.
    return text.size() <= StartupProof::kMaxValue ? text : std::string();
}

} // namespace

StartupProof StartupProof::fromEnvironment()
{
    return {variable(kStartupIdName), variable(kTokenName)};
}

std::string StartupProof::word() const
{
    std::string word;
    const auto add = [&word](std::string_view name, const std::string& value) {
        // The length check repeats variable's, for a proof whose fields were set directly.
        if (value.empty() || value.size() > kMaxValue)
            return;
        if (!word.empty())
            word += ',';
        word.append(name).append("=").append(escaped(value));
    };
    add(kStartupIdName, startupId);
    add(kTokenName, activationToken);
    return word;
}

StartupProof StartupProof::fromWord(std::string_view word)
{
    StartupProof proof;
    while (!word.empty()) {
        const size_t comma = word.find(',');
        const std::string_view pair = word.substr(0, comma);
        // The last pair has no comma. A trailing or doubled comma yields an empty pair, which has
        // no '=' and is skipped.
        word = comma == std::string_view::npos ? std::string_view() : word.substr(comma + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::optional<std::string> value = unescaped(pair.substr(equals + 1));
        if (!value || value->size() > kMaxValue)
            continue;
        const std::string_view name = pair.substr(0, equals);
        // Unknown names are ignored, and a repeated name keeps its last value.
        if (name == kStartupIdName)
            proof.startupId = std::move(*value);
        else if (name == kTokenName)
            proof.activationToken = std::move(*value);
    }
    return proof;
}

std::optional<uint32_t> StartupProof::timestamp() const
{
    // rfind takes the last "_TIME", so "a_TIME1_TIME42" gives 42.
    const size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string_view digits = std::string_view(startupId).substr(at + 5);
    // Ten digits at most keeps the uint64_t sum from overflowing; "4294967296" then fails the
    // UINT32_MAX check.
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    uint64_t time = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        time = time * 10 + static_cast<uint64_t>(c - '0');
    }
    if (time > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(time);
}

StartupProof StartupProof::fromStart(std::string_view word, const std::string& startDisplay,
                                     const std::string& ownDisplay)
{
    return startDisplay == ownDisplay ? fromWord(word) : StartupProof();
}
