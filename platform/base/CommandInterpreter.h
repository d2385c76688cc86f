// The C run time's system(): hands a command line to the POSIX shell as `/bin/sh -c TEXT` and
// waits for the shell to end. Reached through Seam<CommandInterpreter>, so tests can record
// commands instead of running them.
#pragma once

#include "platform/base/CString.h"

class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;

    // The shell's exit status as system() reports it, or -1 when no shell could be started.
    virtual int System(const CString& command);
};
