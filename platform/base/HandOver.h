// The lines a start and the running copy exchange: the start's request, and the copy's reply.
// A line is fields "name=value" separated by tabs; a reader ignores the fields it does not
// know, so a field can be added without breaking an older copy or start. Sending and reading
// are the caller's.
#pragma once

#include <optional>
#include <string>

class HandOver {
public:
    // What a start hands over to the running copy.
    struct Request {
        std::string display; // where the start is, as the messages name it
        std::string proof;   // its launcher's proof of the user's action, one word (StartupProof)
    };
    // The copy's answer: taken over, or ending (the start then waits for its lock).
    struct Reply {
        bool taken = false;
        std::string pid;     // the copy's process, when taken
        std::string display; // where its window is, when taken
    };

    static std::string request(const Request& request);
    static std::optional<Request> parseRequest(const std::string& line);
    static std::string reply(const Reply& reply);
    static std::optional<Reply> parseReply(const std::string& line);

    // The longest line either side reads; a longer one is no line of theirs.
    static constexpr size_t kMaxLine = 4096;
};
