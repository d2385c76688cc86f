/*
 * Turns requests and replies into tab-separated name=value lines and back. Writers go through
 * joined, which turns tabs and line breaks inside a value into spaces; parsers go through field,
 * which returns the first field of a given name, so fields a reader does not know are simply
 * skipped.
 */
#include "platform/base/HandOver.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Field = std::pair<const char*, const std::string*>;

// A value cannot end its field or the line.
std::string joined(std::initializer_list<Field> fields)
{
    std::string line;
    for (const auto& [name, value] : fields) {
        if (!line.empty())
            line += '\t';
        line += name;
        line += '=';
        for (char c : *value)
            line += c == '\t' || c == '\n' ? ' ' : c;
    }
    return line;
}

// The value of field name in line, or nullopt when it has none.
std::optional<std::string> field(const std::string& line, const std::string& name)
{
    // Walks the tab-delimited segments until at passes the end of the line. For
    // "display=:0\tproof=abc" and the name proof, the second segment begins at 11 and yields
    // "abc".
    for (size_t at = 0; at <= line.size();) {
        const size_t end = std::min(line.find('\t', at), line.size());
        if (line.compare(at, name.size() + 1, name + "=") == 0 && at + name.size() < end)
            return line.substr(at + name.size() + 1, end - at - name.size() - 1);
        at = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::string HandOver::request(const Request& request)
{
    // An empty proof is left out of the line; parseRequest reads its absence back as empty.
    if (request.proof.empty())
        return joined({{"display", &request.display}});
    return joined({{"display", &request.display}, {"proof", &request.proof}});
}

std::optional<HandOver::Request> HandOver::parseRequest(const std::string& line)
{
    std::optional<std::string> display = field(line, "display");
    if (!display)
        return std::nullopt;
    return Request{std::move(*display), field(line, "proof").value_or("")};
}

std::string HandOver::reply(const Reply& reply)
{
    // joined takes string pointers, so the fixed answers are kept as static strings.
    static const std::string taken = "taken";
    static const std::string ending = "ending";
    return reply.taken
               ? joined({{"answer", &taken}, {"pid", &reply.pid}, {"display", &reply.display}})
               : joined({{"answer", &ending}});
}

std::optional<HandOver::Reply> HandOver::parseReply(const std::string& line)
{
    const std::optional<std::string> answer = field(line, "answer");
    if (answer == "ending")
        return Reply{};
    // Any other answer, or none, is no reply; a taken reply that lacks pid or display reads them
    // as empty.
    if (answer != "taken")
        return std::nullopt;
    return Reply{true, field(line, "pid").value_or(""), field(line, "display").value_or("")};
}
