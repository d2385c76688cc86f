// Any bytes as an initialisation file: every key of the program reads without harm, one key
// is written, and the write changes that key alone; and the same bytes as a file in each
// encoding come back from decoding and encoding byte for byte.
#include "platform/base/IniEncoding.h"
#include "platform/base/IniText.h"
#include "platform/base/ProfileService.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

constexpr const char* kKeys[] = {"Program", "Hour", "Minute", "Status"};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the key and the value to write; the rest is the file.
    const unsigned pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string written = kKeys[pick % 4];
    const std::string value = (pick & 4) ? " padded \"value\" " : "plain";

    std::optional<std::string> before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = ini::readValue(text, "Merker", kKeys[i]);
        if (before[i])
            profile::parseInteger(*before[i]);
    }
    const std::string after = ini::writeValue(text, "Merker", written, value);
    check(ini::readValue(after, "Merker", written) == value);
    for (int i = 0; i < 4; ++i)
        if (kKeys[i] != written)
            check(ini::readValue(after, "Merker", kKeys[i]) == before[i]);
    // At most the key's line is new: quotes, "=", a section header and three line breaks.
    check(after.size() <= text.size() + written.size() + value.size() + 32);

    for (const char* mark : {"", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        const std::string bytes = mark + text;
        ini::EncodedText file = ini::decode(bytes);
        check(ini::encode(file) == bytes);
        // A key written into a UTF-16 file reads back from the bytes that land on disk.
        file.text = ini::writeValue(file.text, "Merker", written, value);
        check(ini::readValue(ini::decode(ini::encode(file)).text, "Merker", written) == value);
    }
    return 0;
}
