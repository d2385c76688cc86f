// Any text as a number field: the parse never reads past the text, an accepted number writes
// back and parses to itself, and a refused one leaves the value alone.
#include "platform/base/NumberText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    UINT value = 12345;
    if (!number::parseUnsigned(text, value)) {
        if (value != 12345)
            std::abort();
        return 0;
    }
    UINT again = 0;
    if (!number::parseUnsigned(std::to_string(value), again) || again != value)
        std::abort();
    if (text.find('-') != std::string::npos)
        std::abort();
    return 0;
}
