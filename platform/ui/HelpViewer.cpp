#include "platform/ui/HelpViewer.h"

#include "platform/base/WinUser.h"
#include "platform/ui/QtText.h"

#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"

#include "platform/base/FileDescriptor.h"
#include "platform/base/RetryOnInterrupt.h"
#include <QAccessible>
#include <QAccessibleWidget>

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A page that says why a file of the help is not shown.
QString problemPage(const QString& file, const QString& reason)
{
    return ToQString(FormatText(IDS_HELP_UNREADABLE, {FromQString(file.toHtmlEscaped()),
                                                      FromQString(reason.toHtmlEscaped())}));
}

// The most a page of the help may be: several times the program's own, and what Qt lays out in
// about a tenth of a second whatever its shape (a word without breaks, a long list or table
// cost it time that grows with the square of their length). A file that says it is larger (a
// sparse one) is not read into memory.
constexpr qint64 kMaxPage = 16 << 10;
// The most a picture may be, as a file and in pixels, and all of a page's pictures together.
constexpr qint64 kMaxPicture = 2 << 20;
constexpr qint64 kMaxPixels = 4 << 20;
// The work Qt's layout of a page takes, in units of about a character of plain text, may be at
// most this much, which it lays out in well under a tenth of a second. Some of its work grows
// faster than the text: a line broken many times, a list's numbering, and a table, whose
// cells Qt lays out twice to size its columns, so that the work doubles with each table around
// a text. Deep nesting of any kind is refused outright.
constexpr qint64 kMaxLayoutWork = 64 << 10;
constexpr int kMaxTableDepth = 4;
constexpr int kMaxIndent = 12;
constexpr qreal kMaxMargin = 480;
// Before Qt parses a page, whose parser slows down with the depth of nesting too: how deep the
// elements that nest blocks go, by their tags alone.
constexpr int kMaxTagDepth = 24;

// Reads a file of the help into bytes, or says why it cannot be shown: only a regular file of
// at most limit bytes is read, never a device, a FIFO or a folder, and nothing waits for data
// that does not come (a file of /proc that blocks), so the viewer never hangs on a file.
QString readDocument(const QString& path, QByteArray& bytes, qint64 limit)
{
    bytes.clear();
    if (path.startsWith(QLatin1Char(':'))) { // the program's own resources
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ToQString(FormatText(IDS_HELP_MISSING));
        bytes = file.readAll();
        return {};
    }
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0)
        return ToQString(errno == ENOENT ? FormatText(IDS_HELP_MISSING) : std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return ToQString(FormatText(IDS_HELP_NOT_REGULAR));
    if (st.st_size > limit)
        return ToQString(FormatText(IDS_HELP_TOO_LARGE));
    char buffer[65536];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd.get(), buffer, sizeof buffer); });
        if (n < 0)
            return ToQString(std::strerror(errno));
        if (n == 0)
            return {};
        bytes.append(buffer, n);
        if (bytes.size() > limit)
            return ToQString(FormatText(IDS_HELP_TOO_LARGE));
    }
}

// The deepest nesting of the elements that nest blocks, by a scan of the tags.
int tagDepth(const QByteArray& page)
{
    constexpr std::string_view kNesting[] = {"table", "ul", "ol", "dl", "blockquote", "div"};
    int depth = 0;
    int deepest = 0;
    for (qsizetype at = page.indexOf('<'); at >= 0; at = page.indexOf('<', at + 1)) {
        const bool closing = at + 1 < page.size() && page[at + 1] == '/';
        qsizetype end = at + 1 + closing;
        while (end < page.size() && std::isalpha(static_cast<unsigned char>(page[end])))
            ++end;
        const QByteArray name = page.mid(at + 1 + closing, end - at - 1 - closing).toLower();
        if (std::find(std::begin(kNesting), std::end(kNesting),
                      std::string_view(name.constData(), static_cast<size_t>(name.size()))) ==
            std::end(kNesting))
            continue;
        depth = std::max(0, depth + (closing ? -1 : 1));
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Whether Qt lays the page out quickly, by the work its blocks take, counted as above.
bool laysOutQuickly(const QByteArray& page)
{
    if (tagDepth(page) > kMaxTagDepth)
        return false;
    QTextDocument probe;
    const QString text = QString::fromUtf8(page);
    if (Qt::mightBeRichText(text))
        probe.setHtml(text);
    else
        probe.setPlainText(text);
    qint64 work = 0;
    for (QTextBlock block = probe.begin(); block.isValid(); block = block.next()) {
        int tables = 0;
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame;
             frame = frame->parentFrame())
            tables += qobject_cast<QTextTable*>(frame) != nullptr;
        const QTextBlockFormat format = block.blockFormat();
        const QTextList* list = block.textList();
        if (tables > kMaxTableDepth ||
            format.indent() + (list ? list->format().indent() : 0) > kMaxIndent ||
            format.leftMargin() + format.rightMargin() > kMaxMargin)
            return false;
        const qint64 length = block.length();
        const qint64 breaks = block.text().count(QChar::LineSeparator);
        work +=
            (32 + length + length * length / 4096 + 32 * breaks + (list ? list->count() / 8 : 0))
            << tables;
        if (work > kMaxLayoutWork)
            return false;
    }
    return true;
}

// Why a page of the help cannot be shown, or nothing when it can.
QString unreadable(const QString& path)
{
    QByteArray bytes;
    QString reason = readDocument(path, bytes, kMaxPage);
    if (reason.isEmpty() && !laysOutQuickly(bytes))
        reason = ToQString(FormatText(IDS_HELP_TOO_INTRICATE));
    return reason;
}

// The file a link leads to: a local file, or one of the program's own resources, or nothing.
QString fileOf(const QUrl& url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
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
        const QString file = fileOf(url);
        if (file.isEmpty())
            return;
        if (const QString reason = unreadable(file); !reason.isEmpty()) {
            setHtml(problemPage(file, reason));
            return;
        }
        m_pixels = 0;
        QTextBrowser::doSetSource(url, type);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        // Read here, and empty but not nothing where it cannot be: for nothing the document
        // would open the file itself.
        QByteArray bytes;
        const QString file = fileOf(source().resolved(name));
        const bool picture = type == QTextDocument::ImageResource;
        if (file.isEmpty() ||
            !readDocument(file, bytes, picture ? kMaxPicture : kMaxPage).isEmpty())
            return QByteArray();
        if (!picture)
            return bytes;
        // A small file may hold a huge picture; its size is read before it is decoded.
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        const qint64 pixels = qint64(size.width()) * size.height();
        if (!size.isValid() || pixels > kMaxPixels - m_pixels)
            return QByteArray();
        m_pixels += pixels;
        const QImage image = reader.read();
        return image.isNull() ? QVariant(QByteArray()) : QVariant(image);
    }

private:
    qint64 m_pixels = 0; // of the pictures of the page shown
};

// The document as a screen reader knows it: a document whose text it reads and moves its caret
// through, not the label Qt makes of a text browser.
class DocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DocumentAccessible(QTextBrowser* browser)
        : QAccessibleWidget(browser, QAccessible::Document)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return browser()->documentTitle();
        return QAccessibleWidget::text(kind);
    }

    QString text(int start, int end) const override
    {
        return cursorOver(start, end).selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    int characterCount() const override { return browser()->document()->characterCount() - 1; }

    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        browser()->setTextCursor(cursorOver(position, position));
        browser()->ensureCursorVisible();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = browser()->textCursor();
        const bool has = index == 0 && cursor.hasSelection();
        *start = has ? cursor.selectionStart() : 0;
        *end = has ? cursor.selectionEnd() : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override
    {
        browser()->setTextCursor(cursorOver(start, end));
    }

    QRect characterRect(int offset) const override
    {
        const QRect caret = browser()->cursorRect(cursorOver(offset, offset));
        return QRect(browser()->viewport()->mapToGlobal(caret.topLeft()), caret.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }

    // A cursor from start to end, both kept inside the text.
    QTextCursor cursorOver(int start, int end) const
    {
        QTextCursor cursor(browser()->document());
        const int last = characterCount();
        cursor.setPosition(std::clamp(start, 0, last));
        cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        return cursor;
    }
};

QAccessibleInterface* documentFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTextBrowser"))
        if (auto* browser = dynamic_cast<HelpBrowser*>(object))
            return new DocumentAccessible(browser);
    return nullptr;
}

// The help's own window: a frame that holds the document, so that a screen reader meets a
// window and reads the document in it; Escape and Ctrl+W close it, as they close a viewer.
class HelpWindow : public QMainWindow {
public:
    HelpWindow() : browser(new HelpBrowser)
    {
        static const bool installed = (QAccessible::installFactory(documentFactory), true);
        (void)installed;
        // The keyboard moves a caret through the text, as a screen reader's user reads it.
        browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
        setCentralWidget(browser);
        setFocusProxy(browser);
    }

    // Beside the main window, in the first band of the screen around it that has room for the
    // whole help, else in the one that leaves the most of it, made smaller to fit; over it
    // only where no band leaves a legible window. Only the first time: the user may have moved
    // it since.
    void placeBeside(const QWidget* main)
    {
        const QScreen* screen = main ? main->screen() : nullptr;
        if (!screen || std::exchange(m_placed, true))
            return;
        constexpr int kGap = 8;
        constexpr int kLeast = 240;
        const QRect w = main->frameGeometry();
        const QRect room = screen->availableGeometry();
        // Its frame will be the main window's, around the size it asks for.
        const QSize frame = w.size() - main->size();
        const QSize want = size() + frame;
        enum Side { Right, Left, Below, Above };
        const QRect bands[] = {
            QRect(QPoint(w.right() + 1 + kGap, room.top()), room.bottomRight()),
            QRect(room.topLeft(), QPoint(w.left() - 1 - kGap, room.bottom())),
            QRect(QPoint(room.left(), w.bottom() + 1 + kGap), room.bottomRight()),
            QRect(room.topLeft(), QPoint(room.right(), w.top() - 1 - kGap)),
        };
        int best = -1;
        int bestArea = 0;
        for (int side = Right; side <= Above; ++side) {
            const QSize fit = want.boundedTo(bands[side].size());
            if (fit.width() < kLeast || fit.height() < kLeast)
                continue;
            if (fit == want) {
                best = side;
                break;
            }
            if (fit.width() * fit.height() > bestArea) {
                best = side;
                bestArea = fit.width() * fit.height();
            }
        }
        if (best < 0) { // no room beside it: on the screen, over it
            move(std::clamp(w.right() + 1 + kGap, room.left(),
                            std::max(room.left(), room.right() + 1 - want.width())),
                 std::clamp(w.top(), room.top(),
                            std::max(room.top(), room.bottom() + 1 - want.height())));
            return;
        }
        const QRect& band = bands[best];
        const QSize fit = want.boundedTo(band.size());
        resize(fit - frame);
        // At the band's edge next to the main window, and level with it where the band allows.
        const int x = best == Right ? band.left()
                      : best == Left
                          ? band.right() + 1 - fit.width()
                          : std::clamp(w.left(), band.left(), band.right() + 1 - fit.width());
        const int y = best == Below ? band.top()
                      : best == Above
                          ? band.bottom() + 1 - fit.height()
                          : std::clamp(w.top(), band.top(), band.bottom() + 1 - fit.height());
        move(x, y);
    }

    HelpBrowser* const browser;

protected:
    // The keys the document leaves alone come here.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel) ||
            event->keyCombination() == (Qt::CTRL | Qt::Key_W))
            close();
        else
            QMainWindow::keyPressEvent(event);
    }

private:
    bool m_placed = false;
};

QPointer<HelpWindow> window;

// The heading the anchor stands in, to name the topic in the window's title.
QTextBlock topicOf(const QTextDocument& document, const QString& anchor)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return block;
    return {};
}

HelpWindow& viewer()
{
    if (!window) {
        window = new HelpWindow;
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
            FromQString(QLatin1String(":/help/") + name)};
}

BOOL HelpViewer::WinHelp(CWnd* asker, LPCSTR helpFile, UINT command, DWORD data)
{
    if (command == HELP_QUIT) {
        if (window)
            window->close();
        return TRUE;
    }
    if (command != HELP_CONTEXT)
        return FALSE;
    const std::vector<std::string> paths = DocumentPaths(helpFile ? helpFile : "");
    HelpWindow& help = viewer();
    QTextBrowser& browser = *help.browser;
    QString title;
    QString found;
    // The first that is there, whatever it is: what cannot be read is said so.
    for (const std::string& path : paths)
        if (QFileInfo(ToQString(path)).exists()) {
            found = ToQString(path);
            break;
        }
    if (found.isEmpty()) {
        const QString name = QFileInfo(ToQString(paths.front())).fileName();
        const QString folder = QFileInfo(ToQString(paths.front())).path();
        browser.setHtml(
            ToQString(FormatText(IDS_HELP_NOT_FOUND, {FromQString(name.toHtmlEscaped()),
                                                      FromQString(folder.toHtmlEscaped())})));
        title = ToQString(FormatText(IDS_HELP_TITLE));
    } else if (const QString reason = unreadable(found); !reason.isEmpty()) {
        browser.setHtml(problemPage(found, reason));
        title = ToQString(FormatText(IDS_HELP_TITLE));
    } else {
        const QString anchor = QString::asprintf("0x%x", static_cast<unsigned>(data));
        const QUrl document = found.startsWith(QLatin1Char(':'))
                                  ? QUrl(QLatin1String("qrc") + found)
                                  : QUrl::fromLocalFile(found);
        if (browser.source() != document)
            browser.setSource(document);
        browser.scrollToAnchor(anchor);
        title = browser.documentTitle();
        if (const QTextBlock topic = topicOf(*browser.document(), anchor); topic.isValid()) {
            title += QLatin1String(": ") + topic.text().trimmed();
            // A screen reader reads on from the caret: at the topic's heading.
            QTextCursor caret(topic);
            browser.setTextCursor(caret);
        }
    }
    // The program's main window gives the help its icon and its place, whichever window asked.
    const CWinApp* app = AfxGetApp();
    const CWnd* main = app && app->m_pMainWnd ? app->m_pMainWnd : asker;
    const QWidget* mainWidget = main ? main->Widget() : nullptr;
    help.setWindowTitle(title);
    help.setWindowIcon(mainWidget ? mainWidget->windowIcon() : QGuiApplication::windowIcon());
    help.placeBeside(mainWidget ? mainWidget->window() : nullptr);
    help.show();
    help.raise();
    help.activateWindow();
    return TRUE;
}
