// The framework's texts are bytes, UTF-8 by convention but not by force (a settings file from
// Windows holds its code page); the window system's are UTF-16. Valid UTF-8 becomes the text it
// spells; every other byte b becomes the lone surrogate U+DC00 + b, which no keyboard types, and
// comes back as the same byte. So any bytes survive a trip through a control unchanged.
#pragma once

#include <string>
#include <string_view>

namespace window_text {

std::u16string decode(std::string_view bytes);
std::string encode(std::u16string_view text);

} // namespace window_text
