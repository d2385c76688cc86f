#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/HelpViewer.h"
#include "res/Resource.h"
#include "tests/ui/MainDialogFixture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether Qt has loaded one of its image plugins into this process.
bool imagePluginLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    return false;
}

// Drawing the window takes no image plugin: the style's group-box picture is found where the
// platform put it. A Qt that looks its pictures up under another key fails here. The test runs
// in a process of its own, which no other test has drawn in.
TEST_F(MainDialog, DrawingTheWindowLoadsNoImagePlugin)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = imagePluginLoaded();
            run([&](CTolvaneDlg& dlg) { dlg.Widget()->grab(); });
            const int status = before ? 2 : imagePluginLoaded() ? 1 : 0;
            // _exit skips the fixture's end, which removes its folder.
            std::filesystem::remove_all(dir.path());
            ::_exit(status);
        },
        testing::ExitedWithCode(0), "");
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

namespace {

TEST(HelpViewer, TheDocumentIsBesideTheExecutableOrInTheProgramsResources)
{
    EXPECT_EQ(HelpViewer::DocumentPaths("/opt/t/bin/Tolvane.HLP"),
              (std::vector<std::string>{"/opt/t/bin/Tolvane.html", ":/help/Tolvane.html"}));
    EXPECT_EQ(HelpViewer::DocumentPaths("/home/u/Wecker.HLP").front(), "/home/u/Wecker.html");
}

// What the viewer shows of the page that string resource id makes of args.
std::string plainText(UINT id, std::initializer_list<std::string_view> args)
{
    return QTextDocumentFragment::fromHtml(QString::fromStdString(FormatText(id, args)))
        .toPlainText()
        .toStdString();
}

// The document of the help window that is open, if one is.
QTextBrowser* openViewer()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* browser = widget->findChild<QTextBrowser*>(); browser && widget->isVisible())
            return browser;
    return nullptr;
}

TEST(HelpViewer, OpensAtTheTopicComesBackToItAndClosesOnQuit)
{
    testing_support::TempDir dir;
    testing_support::writeFile(
        dir.file("T.html"),
        "<html><head><title>T Help</title></head><body><h2><a name=\"0x20066\"></a>Main</h2>"
        "<p>main</p><h2><a name=\"0x20064\"></a>About</h2><p>about</p></body></html>");
    HelpViewer viewer;
    const std::string helpFile = dir.file("T.HLP");
    EXPECT_TRUE(viewer.WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 0x20066));
    QTextBrowser* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window()->windowTitle(), "T Help: Main");
    EXPECT_TRUE(viewer.WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 0x20064));
    EXPECT_EQ(openViewer(), shown); // the same window, at the new topic
    EXPECT_EQ(shown->window()->windowTitle(), "T Help: About");
    EXPECT_TRUE(viewer.WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0));
    QTest::qWait(0);
    EXPECT_EQ(openViewer(), nullptr);

    // A document that is not there is told in the viewer's own window, naming it.
    EXPECT_TRUE(viewer.WinHelp(nullptr, dir.file("U.HLP").c_str(), HELP_CONTEXT, 0x20066));
    ASSERT_NE(openViewer(), nullptr);
    EXPECT_TRUE(openViewer()->toPlainText().contains("U.html"))
        << openViewer()->toPlainText().toStdString();
    EXPECT_TRUE(viewer.WinHelp(nullptr, "", HELP_QUIT, 0));
}

// The viewer reads regular files only: a link to a device, a FIFO, a folder or nothing gives a
// page that names the file and says why, and waits on none of them; a regular file is shown
// when it is small and simple enough to lay out at once, else the page says why not.
TEST(HelpViewer, FollowsLinksToRegularFilesOnly)
{
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("T.html"),
                               "<html><head><title>T Help</title></head><body>"
                               "<h2><a name=\"0x20066\"></a>Main</h2></body></html>");
    // Pictures in a page are read as links are: a FIFO or a device is never opened.
    testing_support::writeFile(dir.file("other.html"),
                               "<p>another page</p><img src=\"fifo\"><img src=\"/dev/zero\">"
                               "<img src=\"huge.html\">");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    testing_support::writeFile(dir.file("huge.html"), ""); // a gigabyte that is never written
    ASSERT_EQ(::truncate(dir.file("huge.html").c_str(), off_t{1} << 30), 0);
    // Pages that Qt would take seconds or minutes to lay out, though small: tables in tables,
    // lists in lists, a word without breaks, a line broken thousands of times, a long list.
    // Nesting of any kind deeper than 24 is refused before Qt parses the page, whose parser slows
    // down with it, though 25 plain blocks would lay out at once; 24 are shown.
    std::string nestedTables, nestedLists, oneWord(16000, 'x'), breaks, longList = "<ul>",
                                                                        deepBlocks, deepestShown;
    for (int i = 0; i < 25; ++i)
        deepBlocks += "<div>";
    std::string strayClosing; // closing tags first, which hide no nesting that follows
    for (int i = 0; i < 40; ++i)
        strayClosing += "</div>";
    testing_support::writeFile(dir.file("stray.html"), strayClosing + deepBlocks + "x");
    for (int i = 0; i < 24; ++i)
        deepestShown += "<div>";
    testing_support::writeFile(dir.file("blocks.html"), deepBlocks + "x");
    testing_support::writeFile(dir.file("shown.html"), deepestShown + "deepest shown");
    for (int i = 0; i < 30; ++i)
        nestedTables += "<table><tr><td>x";
    for (int i = 0; i < 200; ++i)
        nestedLists += "<ul><li>x";
    for (int i = 0; i < 2000; ++i)
        breaks += "x<br>";
    for (int i = 0; i < 900; ++i)
        longList += "<li>item</li>";
    testing_support::writeFile(dir.file("tables.html"), nestedTables);
    testing_support::writeFile(dir.file("lists.html"), nestedLists);
    testing_support::writeFile(dir.file("word.html"), "<p>" + oneWord + "</p>");
    testing_support::writeFile(dir.file("breaks.html"), "<p>" + breaks + "</p>");
    testing_support::writeFile(dir.file("list.html"), longList + "</ul>");
    testing_support::writeFile(dir.file("long.html"), "<p>" + std::string(20000, 'a') + "</p>");
    HelpViewer viewer;
    EXPECT_TRUE(viewer.WinHelp(nullptr, dir.file("T.HLP").c_str(), HELP_CONTEXT, 0x20066));
    QTextBrowser* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    const struct {
        std::string target;
        UINT reason;
    } rows[] = {
        {"/dev/zero", IDS_HELP_NOT_REGULAR},
        {dir.file("fifo"), IDS_HELP_NOT_REGULAR},
        {dir.path(), IDS_HELP_NOT_REGULAR},
        {dir.file("missing.html"), IDS_HELP_MISSING},
        {dir.file("huge.html"), IDS_HELP_TOO_LARGE},
        {dir.file("long.html"), IDS_HELP_TOO_LARGE},
        {dir.file("tables.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("lists.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("word.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("breaks.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("list.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("blocks.html"), IDS_HELP_TOO_INTRICATE},
        {dir.file("stray.html"), IDS_HELP_TOO_INTRICATE},
    };
    for (const auto& row : rows) {
        shown->setSource(QUrl::fromLocalFile(QString::fromStdString(row.target)));
        const QString page = shown->toPlainText();
        EXPECT_EQ(page.toStdString(),
                  plainText(IDS_HELP_UNREADABLE, {row.target, FormatText(row.reason)}));
    }
    shown->setSource(QUrl::fromLocalFile(QString::fromStdString(dir.file("other.html"))));
    EXPECT_TRUE(shown->toPlainText().contains("another page"))
        << shown->toPlainText().toStdString();
    // The pictures of one page together are held to a number of pixels: the first two of
    // 1.5 million each are shown, not the third.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        QImage big(1500, 1000, QImage::Format_RGB32);
        big.fill(Qt::white);
        ASSERT_TRUE(big.save(QString::fromStdString(dir.file(name)), "PNG"));
    }
    testing_support::writeFile(dir.file("pictures.html"),
                               "<p>pictures</p><img src=\"a.png\"><img src=\"b.png\">"
                               "<img src=\"c.png\">");
    shown->setSource(QUrl::fromLocalFile(QString::fromStdString(dir.file("pictures.html"))));
    for (const auto& [name, loaded] :
         {std::pair{"a.png", true}, std::pair{"b.png", true}, std::pair{"c.png", false}}) {
        const QVariant picture =
            shown->document()->resource(QTextDocument::ImageResource, QUrl(name));
        EXPECT_EQ(picture.canConvert<QImage>() && !picture.value<QImage>().isNull(), loaded)
            << name;
    }
    shown->setSource(QUrl::fromLocalFile(QString::fromStdString(dir.file("shown.html"))));
    EXPECT_TRUE(shown->toPlainText().contains("deepest shown"))
        << shown->toPlainText().toStdString();
    // The document itself a FIFO: named, with the reason, and not waited on.
    ASSERT_EQ(::mkfifo(dir.file("F.html").c_str(), 0600), 0);
    EXPECT_TRUE(viewer.WinHelp(nullptr, dir.file("F.HLP").c_str(), HELP_CONTEXT, 0x20066));
    EXPECT_EQ(
        shown->toPlainText().toStdString(),
        plainText(IDS_HELP_UNREADABLE, {dir.file("F.html"), FormatText(IDS_HELP_NOT_REGULAR)}));
    // The document itself unreadable (permissions do not bind root).
    if (::geteuid() != 0) {
        ::chmod(dir.file("T.html").c_str(), 0);
        EXPECT_TRUE(viewer.WinHelp(nullptr, dir.file("T.HLP").c_str(), HELP_CONTEXT, 0x20066));
        EXPECT_EQ(shown->toPlainText().toStdString(),
                  plainText(IDS_HELP_UNREADABLE, {dir.file("T.html"), "Permission denied"}));
    }
    EXPECT_TRUE(viewer.WinHelp(nullptr, "", HELP_QUIT, 0));
}

// The help window is a window of the program's: its icon, beside the window that asked and not
// over it, and closed by Escape or Ctrl+W as well as by the program.
TEST(HelpViewer, IsAWindowBesideTheAskerWithItsIconThatKeysClose)
{
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("T.html"), "<html><head><title>T Help</title></head>"
                                                   "<body><a name=\"0x1\"></a>one</body></html>");
    const std::string helpFile = dir.file("T.HLP");
    CDialog asker(IDD_ABOUTBOX);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    HelpViewer viewer;
    runModal(asker, [&] {
        QWidget* askerWindow = asker.Widget()->window();
        askerWindow->setWindowIcon(QIcon(picture));
        askerWindow->move(100, 100);
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            ASSERT_TRUE(viewer.WinHelp(&asker, helpFile.c_str(), HELP_CONTEXT, 1));
            QTextBrowser* shown = openViewer();
            ASSERT_NE(shown, nullptr);
            QWidget* help = shown->window();
            EXPECT_NE(help, shown) << "the document is not inside a window";
            EXPECT_FALSE(help->windowIcon().isNull());
            EXPECT_FALSE(help->frameGeometry().intersects(askerWindow->frameGeometry()))
                << "over the window that asked";
            // Asked again, it stays where the user moved it.
            const QPoint moved = help->pos() + QPoint(37, 23);
            help->move(moved);
            ASSERT_TRUE(viewer.WinHelp(&asker, helpFile.c_str(), HELP_CONTEXT, 1));
            EXPECT_EQ(help->pos(), moved) << "placed again";
            QTest::keySequence(shown, key);
            QTest::qWait(0);
            EXPECT_EQ(openViewer(), nullptr) << key.toString().toStdString() << " did not close it";
        }
        asker.EndDialog(IDCANCEL);
    });
}

} // namespace
