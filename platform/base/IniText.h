// Reads and rewrites the text of an initialisation file with the semantics users rely on when
// they edit such files by hand: section and key names compared without regard to ASCII case,
// blanks and tabs around names and values ignored, one pair of matching quotes around a value
// stripped, the first of duplicate sections or keys winning, and every line that a write does
// not touch kept byte for byte. It works on text only; files and folders are the caller's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ini {

// The value of key in section, or nothing when either is missing.
std::optional<std::string> readValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// Whether value can be stored at all: a line break would split the key's line.
bool isStorable(std::string_view value);

// The text with key in section set to value, the section appended when missing. A value with
// blanks at either end, or in quotes of its own, is written inside one more pair of quotes so
// that it reads back exactly. Requires isStorable(value).
std::string writeValue(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value);

} // namespace ini
