// Runs the main dialog armed for a while with the real clock and timer, and counts how the
// time field moves: every change should be to the next second, none skipped or repeated.
//   time_field_bench [SECONDS]   (default 600)
#include "TolvaneDlg.h"

#include "platform/ui/CWinApp.h"
#include "res/Resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QTime>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    std::string scratch = (std::filesystem::temp_directory_path() / "tolvane-tf-XXXXXX").string();
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(scratch.data()), 1);
    // Armed at a minute that is not now, so nothing is launched.
    const int hour = (QTime::currentTime().hour() + 12) % 24;
    const std::string settings =
        "[Merker]\nProgram=true\nHour=" + std::to_string(hour) + "\nMinute=0\nStatus=1\n";
    std::FILE* file = std::fopen((scratch + "/Tolvane.INI").c_str(), "w");
    std::fputs(settings.c_str(), file);
    std::fclose(file);

    QApplication qt(argc, argv);
    AfxGetApp()->SetModulePath("/opt/tolvane/Tolvane");
    CTolvaneDlg dlg;
    AfxGetApp()->m_pMainWnd = &dlg;
    int changes = 0, skips = 0, repeats = 0;
    QTime last;
    QTimer::singleShot(0, [&] {
        auto* field = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TIME)->Widget());
        QObject::connect(field, &QLineEdit::textChanged, [&](const QString& text) {
            const QTime shown = QTime::fromString(text, "HH:mm:ss");
            if (last.isValid()) {
                const int step = last.secsTo(shown);
                skips += step > 1;
                repeats += step < 1;
            }
            last = shown;
            ++changes;
        });
        QTimer::singleShot(seconds * 1000, [&] { dlg.EndDialog(IDCANCEL); });
    });
    dlg.DoModal();
    std::printf("| seconds watched | changes | skipped | repeated |\n|---|---|---|---|\n");
    std::printf("| %d | %d | %d | %d |\n", seconds, changes, skips, repeats);
    std::filesystem::remove_all(scratch);
    return skips || repeats ? 1 : 0;
}
