// Runs the window tests on Qt's offscreen platform, with the application's names derived as
// for an executable installed as /opt/tolvane/Tolvane.
#include "platform/ui/CWinApp.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AfxGetApp()->SetModulePath("/opt/tolvane/Tolvane");
    return RUN_ALL_TESTS();
}
