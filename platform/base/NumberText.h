// The data exchange's reading of an unsigned number from a field's text: blanks and tabs
// around it, an optional '+', no '-', digits, values beyond 32 bits clamped. Only a text whose
// number begins with the digit 0 reads as 0, so "", "+" and "+0" are refused.
#pragma once

#include "platform/base/WinTypes.h"

#include <string_view>

namespace number {

// A blank as the platform skips it around a number and a profile value: a space or a tab.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Stores the number in value and returns true, or returns false and leaves value alone.
bool parseUnsigned(std::string_view text, UINT& value);

} // namespace number
