// The main dialog on real widgets, with its settings in a temporary folder and every
// platform boundary recorded: message boxes, help, the clock and the shell.
#pragma once

#include "TolvaneDlg.h"

#include "platform/ui/CWinApp.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace ui_testing {

// Members are built in declaration order and torn down in reverse, so the folder exists before the
// environment points at it, and each recorder outlives the seam that routes its platform calls to
// it.
class MainDialog : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Points the settings lookup at the temporary folder, so every test starts with no settings
    // file unless it calls store first.
    testing_support::EnvGuard config{"XDG_CONFIG_HOME", dir.path()};
    RecordedMessageBoxes boxes;
    ScopedSeam<MessageBoxService> boxSeam{boxes};
    RecordedHelp help;
    ScopedSeam<HelpViewer> helpSeam{help};
    SetClock clock;
    ScopedSeam<LocalClock> clockSeam{clock};
    RecordedShell shell;
    ScopedSeam<CommandInterpreter> shellSeam{shell};

    std::string settings() { return testing_support::readFile(dir.file("Tolvane.INI")); }
    void store(const std::string& text)
    {
        testing_support::writeFile(dir.file("Tolvane.INI"), text);
    }

    // The dialog lives only for this call, so it is made the application's main window for the
    // modal run and unset afterwards. Otherwise the application would keep a pointer to a
    // destroyed dialog. The script runs while the dialog is modal, and the result is the dialog's
    // end code.
    INT_PTR run(const std::function<void(CTolvaneDlg&)>& script)
    {
        CTolvaneDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        const INT_PTR result = runModal(dlg, [&] { script(dlg); });
        AfxGetApp()->m_pMainWnd = nullptr;
        return result;
    }

    static QLineEdit* edit(CTolvaneDlg& dlg, int id) { return control<QLineEdit>(dlg, id); }
    static QRadioButton* radio(CTolvaneDlg& dlg, int id) { return control<QRadioButton>(dlg, id); }
    static void setText(CTolvaneDlg& dlg, int id, const char* text)
    {
        edit(dlg, id)->setText(QString::fromUtf8(text));
    }
    static std::string text(CTolvaneDlg& dlg, int id)
    {
        return edit(dlg, id)->text().toStdString();
    }
    static void click(CTolvaneDlg& dlg, int id)
    {
        // Clicks the widget itself, so its signals reach the dialog as a user's click would.
        qobject_cast<QAbstractButton*>(controlWidget(dlg, id))->click();
    }
};

} // namespace ui_testing
