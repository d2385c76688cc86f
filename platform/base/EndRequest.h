// A request from outside to end the program: SIGTERM, SIGHUP, SIGINT or SIGQUIT, as a desktop
// session, a closed terminal or Ctrl+C sends it. The signal handler only counts the request and
// makes fd() readable; the event loop, or a wait that must not outlast the request, watches
// that descriptor and ends the program the ordinary way. A SIGHUP, SIGINT or SIGQUIT that the
// program inherits ignored stays ignored.
#pragma once

class EndRequest {
public:
    // Installs the handlers; once they are in, later calls do nothing.
    static void install();
    // Readable once a request has arrived, until consume(); -1 before install().
    static int fd();
    // The signal of the first request, or 0 while none has come.
    static int signal();
    // How many requests have come.
    static int count();
    // Makes fd() unreadable again, until the next request.
    static void consume();
};
