// The command interpreter as a window program has it: the shell runs while the window is
// blocked, as the run time's system() blocks, under the busy pointer; what the user clicked or
// typed into the blocked window meanwhile is dropped when the shell ends, so one click starts
// one command.
#pragma once

#include "platform/base/CommandInterpreter.h"

class GuiCommandInterpreter : public CommandInterpreter {
public:
    int System(const CString& command) override;
};
