// The platform's help viewer. A help file path the framework derives (the executable's path
// with ".HLP") stands for an HTML document of the same name: beside the executable, where a
// build puts it, else among the program's own resources under :/help. The viewer is a window
// of its own, placed beside the window that asks, that opens at the topic of the context it
// is given (an anchor named after the context in hexadecimal), comes to the front when asked
// again, reports a document it cannot find or read in its own window, and closes on
// HELP_QUIT, Escape or Ctrl+W. Reached through Seam<HelpViewer>, so tests can see every call.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

class CWnd;

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual BOOL WinHelp(CWnd* window, LPCSTR helpFile, UINT command, DWORD data);

    // Where the document for helpFile may be, in the order they are tried.
    static std::vector<std::string> DocumentPaths(const std::string& helpFile);
};
