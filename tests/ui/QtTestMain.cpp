// Runs the window tests on Qt's offscreen platform, with the application's names derived as
// for an executable installed as /opt/tolvane/Tolvane.
#include "platform/ui/CWinApp.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Without a runtime folder Qt makes /tmp/runtime-USER; these tests give it one of their own.
    std::optional<testing_support::TempDir> runtime;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        ::setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AfxGetApp()->SetModulePath("/opt/tolvane/Tolvane");
    return RUN_ALL_TESTS();
}
