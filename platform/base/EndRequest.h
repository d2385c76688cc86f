// A request from outside to end the program: SIGTERM, SIGHUP, SIGINT or SIGQUIT, as a desktop
// session, a closed terminal or Ctrl+C sends it. The signal handler only records the signal
// and makes fd() readable for good; the event loop, or a wait that must not outlast the
// request, watches that descriptor and ends the program the ordinary way.
#pragma once

class EndRequest {
public:
    // Installs the handlers; later calls do nothing.
    static void install();
    // Readable once a request has arrived, and from then on; -1 before install().
    static int fd();
    // The signal that asked, or 0 while none has.
    static int signal();
};
