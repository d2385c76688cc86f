// A start's call on the running copy, through the socket that the copy's lock names: it
// connects only to a socket in a folder of the user's own that nobody else can use, and to a
// peer of the same user, hands the request over and reads the reply within a deadline.
// What to do with the answer is the caller's.
#pragma once

#include "platform/base/HandOver.h"

#include <chrono>
#include <string>

class CopyContact {
public:
    enum class Answer {
        Taken,    // the copy took the start over; reply says where it is
        Ending,   // the copy is ending, or closed the connection unanswered
        NoSocket, // nothing listens there (yet, or any more), or not the user's
        Silent,   // no answer within the deadline
    };

    static Answer ask(const std::string& socket, const HandOver::Request& request,
                      std::chrono::steady_clock::duration wait, HandOver::Reply& reply);
};
