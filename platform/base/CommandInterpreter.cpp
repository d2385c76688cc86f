#include "platform/base/CommandInterpreter.h"

#include <cstdlib>

int CommandInterpreter::System(const CString& command)
{
    // The C library's system() already waits, ignores SIGINT and SIGQUIT meanwhile, and
    // never returns early for a signal, which is the contract the launch relies on.
    return std::system(command.GetString());
}
