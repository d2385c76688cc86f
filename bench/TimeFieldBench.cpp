// Runs the main dialog armed for a while with the real clock and timer, and checks the time
// field each time a new text appears (its first paint after a change) against the wall clock
// read at that moment: a text of another second is wrong; a step of more than one second is
// a skip, of less than one a repeat.
//   time_field_bench [SECONDS]   (default 600)
#include "TolvaneDlg.h"

#include "platform/ui/CWinApp.h"
#include "res/Resource.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTime>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

QTime wallClock()
{
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local;
    ::localtime_r(&now.tv_sec, &local);
    return QTime(local.tm_hour, local.tm_min, local.tm_sec);
}

struct Watch : QObject {
    QLineEdit* field = nullptr;
    QString pending; // a text set but not yet painted
    QTime last;
    int changes = 0, wrong = 0, skips = 0, repeats = 0;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != field || event->type() != QEvent::Paint || pending.isEmpty())
            return false;
        const QTime shown = QTime::fromString(pending, "HH:mm:ss");
        pending.clear();
        const QTime now = wallClock();
        wrong += shown != now;
        if (last.isValid()) {
            const int step = last.secsTo(shown);
            skips += step > 1;
            repeats += step < 1;
        }
        last = shown;
        ++changes;
        return false;
    }
};

} // namespace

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
    Watch watch;
    QTimer::singleShot(0, [&] {
        watch.field = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TIME)->Widget());
        watch.field->installEventFilter(&watch);
        QObject::connect(watch.field, &QLineEdit::textChanged,
                         [&](const QString& text) { watch.pending = text; });
        QTimer::singleShot(seconds * 1000, [&] { dlg.EndDialog(IDCANCEL); });
    });
    dlg.DoModal();
    std::printf("| seconds watched | texts shown | wrong | skipped | repeated |\n"
                "|---|---|---|---|---|\n");
    std::printf("| %d | %d | %d | %d | %d |\n", seconds, watch.changes, watch.wrong, watch.skips,
                watch.repeats);
    std::filesystem::remove_all(scratch);
    return watch.wrong || watch.skips || watch.repeats ? 1 : 0;
}
