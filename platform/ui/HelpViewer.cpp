#include "platform/ui/HelpViewer.h"

#include "platform/base/WinUser.h"
#include "platform/ui/QtText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// A page that says why a file of the help is not shown.
QString problemPage(const QString& file, const QString& reason)
{
    return QString::fromUtf8("<p>Die Hilfedatei <b>%1</b> kann nicht gelesen werden: %2.</p>")
        .arg(file.toHtmlEscaped(), reason.toHtmlEscaped());
}

// Why a local file cannot be shown, or nothing when it can: only a regular file that opens is
// read, never a device, a FIFO or a folder, on which reading would never end.
QString unreadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString::fromUtf8("sie ist nicht vorhanden");
    if (!info.isFile())
        return QString::fromUtf8("sie ist keine gewöhnliche Datei");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

// The document's links lead to other regular files, or, for http and https, to the desktop's
// browser; nothing else is followed.
class HelpBrowser : public QTextBrowser {
protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        const QUrl url = source().resolved(name);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            QDesktopServices::openUrl(url);
            return;
        }
        if (!url.isLocalFile())
            return;
        if (const QString reason = unreadable(url.toLocalFile()); !reason.isEmpty()) {
            setHtml(problemPage(url.toLocalFile(), reason));
            return;
        }
        QTextBrowser::doSetSource(url, type);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = source().resolved(name);
        if (!url.isLocalFile() || !unreadable(url.toLocalFile()).isEmpty())
            return {};
        return QTextBrowser::loadResource(type, url);
    }
};

QPointer<QTextBrowser> window;

// The heading the anchor stands in, to name the topic in the window's title.
QString topicOf(const QTextDocument& document, const QString& anchor)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return block.text().trimmed();
    return {};
}

QTextBrowser& viewer()
{
    if (!window) {
        window = new HelpBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(560, 480);
    }
    return *window;
}

} // namespace

std::vector<std::string> HelpViewer::DocumentPaths(const std::string& helpFile)
{
    const QFileInfo file(ToQString(helpFile));
    const QString name = file.completeBaseName() + QLatin1String(".html");
    return {FromQString(QDir::cleanPath(file.path() + QLatin1Char('/') + name)),
            FromQString(
                QDir::cleanPath(file.path() + QLatin1String("/../share/tolvane/help/") + name))};
}

BOOL HelpViewer::WinHelp(CWnd*, LPCSTR helpFile, UINT command, DWORD data)
{
    if (command == HELP_QUIT) {
        if (window)
            window->close();
        return TRUE;
    }
    if (command != HELP_CONTEXT)
        return FALSE;
    const std::vector<std::string> paths = DocumentPaths(helpFile ? helpFile : "");
    QTextBrowser& browser = viewer();
    QString title;
    QString found;
    for (const std::string& path : paths)
        if (QFileInfo(ToQString(path)).isFile()) {
            found = ToQString(path);
            break;
        }
    if (found.isEmpty()) {
        const QString name = QFileInfo(ToQString(paths.front())).fileName();
        browser.setHtml(QString::fromUtf8("<p>Die Hilfedatei <b>%1</b> wurde weder in %2 noch "
                                          "in %3 gefunden.</p>")
                            .arg(name.toHtmlEscaped(),
                                 QFileInfo(ToQString(paths.front())).path().toHtmlEscaped(),
                                 QFileInfo(ToQString(paths.back())).path().toHtmlEscaped()));
        title = QLatin1String("Hilfe");
    } else if (const QString reason = unreadable(found); !reason.isEmpty()) {
        browser.setHtml(problemPage(found, reason));
        title = QLatin1String("Hilfe");
    } else {
        const QString anchor = QString::asprintf("0x%x", static_cast<unsigned>(data));
        if (browser.source() != QUrl::fromLocalFile(found))
            browser.setSource(QUrl::fromLocalFile(found));
        browser.scrollToAnchor(anchor);
        title = browser.documentTitle();
        if (const QString topic = topicOf(*browser.document(), anchor); !topic.isEmpty())
            title += QLatin1String(": ") + topic;
    }
    browser.setWindowTitle(title);
    browser.show();
    browser.raise();
    browser.activateWindow();
    return TRUE;
}
