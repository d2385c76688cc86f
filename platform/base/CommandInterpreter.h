// The C run time's system(): hands a command line to the POSIX shell as `/bin/sh -c TEXT` and
// waits for the shell to end; a text longer than the kernel takes as one argument reaches the
// same shell another way, and runs the same. A request to end the program cuts the wait short,
// so the program can save and close meanwhile; the shell is then waited for before the process
// ends, unless a second request comes or it is stopped. The command starts with the signal
// dispositions a shell would give it and nothing blocked, whatever the program changed.
// Reached through Seam<CommandInterpreter>, so tests can record commands instead of running them.
#pragma once

#include "platform/base/CString.h"

class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;

    // The shell's exit status as system() reports it, or -1 when no shell could be started or
    // the wait was cut short by a request to end.
    virtual int System(const CString& command);

    // Keeps the environment variable name, which the platform set for itself, from the
    // commands, which get the environment the program was started with.
    static void HideFromCommands(const char* name);

    // Waits for the shells whose wait was cut short, until a second request to end; a shell
    // that is stopped is not waited for.
    static void WaitForLeftRunning();
};
