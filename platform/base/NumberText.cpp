/*
 * Reads the number with a single index moving through leading blanks, sign, digits and trailing
 * blanks, so any other character anywhere refuses the text.
 */
#include "platform/base/NumberText.h"

#include <algorithm>

bool number::parseUnsigned(std::string_view text, UINT& value)
{
    size_t at = 0;
    while (at < text.size() && number::isBlank(text[at]))
        ++at;
    if (at < text.size() && text[at] == '-')
        return false;
    // first points past the blanks but at any '+', so for "+0" text[first] is '+' and the zero
    // check refuses it.
    const size_t first = at;
    if (at < text.size() && text[at] == '+')
        ++at;
    unsigned long long number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = std::min(number * 10 + static_cast<unsigned>(text[at] - '0'), 0xFFFFFFFFull);
    // Only a real leading zero may give 0: "", "+", "+0" and "x" are all refused.
    if (number == 0 && (first == text.size() || text[first] != '0'))
        return false;
    while (at < text.size() && number::isBlank(text[at]))
        ++at;
    if (at != text.size())
        return false;
    value = static_cast<UINT>(number);
    return true;
}
