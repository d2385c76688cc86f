#include "platform/base/IniText.h"

#include "platform/base/NumberText.h"

#include <algorithm>
#include <cstring>

namespace ini {
namespace {

using number::isBlank;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool hasOwnQuotes(std::string_view v)
{
    return v.size() >= 2 && isQuote(v.front()) && v.front() == v.back();
}

std::string_view unquote(std::string_view v)
{
    return hasOwnQuotes(v) ? v.substr(1, v.size() - 2) : v;
}

// Where the first CR or LF at or after begin stands, or the text's size. Two memchr calls:
// find_first_of would test each byte against the pair in turn, and a long value crawled.
size_t lineBreakAt(std::string_view text, size_t begin)
{
    if (begin >= text.size())
        return text.size();
    const char* const first = text.data() + begin;
    const size_t left = text.size() - begin;
    const auto* lf = static_cast<const char*>(std::memchr(first, '\n', left));
    const size_t limit = lf ? static_cast<size_t>(lf - first) : left;
    const auto* cr = static_cast<const char*>(std::memchr(first, '\r', limit));
    return begin + (cr ? static_cast<size_t>(cr - first) : limit);
}

// One line of the text: its content without the line break, and where the next line begins.
struct Line {
    std::string_view content;
    size_t begin;
    size_t next;
};

// A line ends in LF, CR LF or a lone CR, as Windows reads such files.
Line lineAt(std::string_view text, size_t begin)
{
    const size_t end = lineBreakAt(text, begin);
    size_t next = end == text.size() ? end : end + 1;
    if (text.substr(end, 2) == "\r\n")
        ++next;
    return {text.substr(begin, end - begin), begin, next};
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view content)
{
    std::string_view s = trim(content);
    if (s.empty() || s.front() != '[')
        return std::nullopt;
    s.remove_prefix(1);
    return trim(s.substr(0, s.find(']')));
}

// Where a key stands, or where a new key of the section would go.
struct Place {
    bool sectionFound = false;
    size_t insertAt = 0;     // after the section's last non-blank line
    std::optional<Line> key; // the key's line
    std::string_view value;  // its raw value, trimmed
};

Place locate(std::string_view text, std::string_view section, std::string_view key)
{
    Place place;
    for (size_t at = 0; at < text.size();) {
        Line line = lineAt(text, at);
        at = line.next;
        if (auto name = sectionName(line.content)) {
            if (place.sectionFound)
                break; // only the first section of that name counts
            if (equalsNoCase(*name, section)) {
                place.sectionFound = true;
                place.insertAt = line.next;
            }
            continue;
        }
        if (!place.sectionFound || trim(line.content).empty())
            continue;
        place.insertAt = line.next;
        size_t equals = line.content.find('=');
        if (equals != std::string_view::npos &&
            equalsNoCase(trim(line.content.substr(0, equals)), key)) {
            place.key = line;
            place.value = trim(line.content.substr(equals + 1));
            break;
        }
    }
    return place;
}

// The line break that the text's first line ends in; a new file's lines end in LF.
std::string_view lineBreakOf(std::string_view text)
{
    const size_t end = lineBreakAt(text, 0);
    if (end == text.size() || text[end] == '\n')
        return "\n";
    return text.substr(end, 2) == "\r\n" ? "\r\n" : "\r";
}

} // namespace

std::optional<std::string> readValue(std::string_view text, std::string_view section,
                                     std::string_view key)
{
    Place place = locate(text, section, key);
    if (!place.key)
        return std::nullopt;
    return std::string(unquote(place.value));
}

bool isStorable(std::string_view value)
{
    return lineBreakAt(value, 0) == value.size();
}

std::string writeValue(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value)
{
    const bool quoted =
        !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || hasOwnQuotes(value));
    std::string keyLine;
    keyLine.reserve(key.size() + value.size() + 3);
    keyLine.append(key).append("=");
    if (quoted)
        keyLine.append("\"").append(value).append("\"");
    else
        keyLine.append(value);

    const std::string_view eol = lineBreakOf(text);
    Place place = locate(text, section, key);
    std::string out;
    out.reserve(text.size() + keyLine.size() + section.size() + 8);
    if (place.key) {
        const Line& line = *place.key;
        out.append(text.substr(0, line.begin)).append(keyLine);
        out.append(text.substr(line.begin + line.content.size()));
        return out;
    }
    size_t at = place.sectionFound ? place.insertAt : text.size();
    out.append(text.substr(0, at));
    // A last line without its line break gets one; a lone CR there is completed to CR LF, which
    // every reader takes as one line break.
    if (!out.empty() && out.back() != '\n' && !(out.back() == '\r' && eol == "\r"))
        out.append(out.back() == '\r' ? "\n" : eol);
    if (!place.sectionFound)
        out.append("[").append(section).append("]").append(eol);
    out.append(keyLine).append(eol);
    out.append(text.substr(at));
    return out;
}

} // namespace ini
