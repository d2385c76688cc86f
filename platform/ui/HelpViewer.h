// The platform's help viewer. A help file path the framework derives (the executable's path
// with ".HLP") stands for an HTML document of the same name: beside the executable in a build,
// under the installation's share/tolvane/help once installed. The viewer is a window of its
// own that opens at the topic of the context it is given (an anchor named after the context in
// hexadecimal), comes to the front when asked again, reports a document it cannot find in its
// own window, and closes on HELP_QUIT. Reached through Seam<HelpViewer>, so tests can see every
// call.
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
