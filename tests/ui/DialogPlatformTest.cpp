#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "res/Resource.h"
#include "tests/ui/MainDialogFixture.h"

#include <QTest>
#include <gtest/gtest-spi.h>

#include <stdexcept>

using namespace ui_testing;

namespace {

// A dialog that binds a control its template does not have.
class BrokenBindingDialog : public CDialog {
public:
    BrokenBindingDialog() : CDialog(IDD_ABOUTBOX) {}
    CString m_strMissing;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 4242, m_strMissing); }
};

TEST(DialogPlatform, AMissingTemplateGivesMinusOne)
{
    CDialog dialog(9999);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.Widget(), nullptr);
}

TEST(DialogPlatform, ADialogRunsOneModalLoopAtATime)
{
    CDialog dialog(IDD_ABOUTBOX);
    INT_PTR inner = 0;
    const INT_PTR outer = runModal(dialog, [&] {
        inner = dialog.DoModal();
        EXPECT_EQ(CDialog::ActiveModal(), &dialog);
        EXPECT_NE(dialog.Widget(), nullptr);
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(outer, IDOK);
}

TEST(DialogPlatform, WhatAScriptThrowsInsideTheLoopFailsOnlyItsTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            CDialog dialog(IDD_ABOUTBOX);
            runModal(dialog, [] { throw std::runtime_error("no such control"); });
        },
        "no such control");
}

TEST(DialogPlatform, AnUnexpectedFailureInAnExchangeIsReported)
{
    RecordedMessageBoxes boxes;
    ScopedSeam<MessageBoxService> seam(boxes);
    BrokenBindingDialog dialog;
    runModal(dialog, [&] {
        boxes.shown.clear(); // the push of the initialisation failed the same way
        EXPECT_FALSE(dialog.UpdateData(TRUE));
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Interner Anwendungsfehler.");
    EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION);
}

TEST_F(MainDialog, MnemonicsClickTheirButtons)
{
    run([&](CTolvaneDlg& dlg) {
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(shell.commands.size(), 1u);
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_H, Qt::AltModifier);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0].data, 0x20066u);
    });
}

} // namespace
