// How long the help viewer holds the main thread for a page: the time until WinHelp returns
// with the page shown, and the longest gap between the ticks of a 10 ms timer over the next
// three seconds, when the document may still lay itself out. Pages of several shapes are
// written at the given size beside a help file path; the reference is the program's own help.
//   help_page_bench [BYTES] [OWN_HELP.html]   (QT_QPA_PLATFORM=offscreen is enough)
//   help_page_bench PAGE.html                  (that page alone)
#include "platform/ui/HelpViewer.h"

#include "platform/base/WinUser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHead = "<html><head><title>Bench</title></head><body>"
                              "<h2><a name=\"0x20066\"></a>Start</h2>";

std::string repeatTo(size_t bytes, const std::string& open, const std::string& unit,
                     const std::string& close)
{
    std::string page = kHead + open;
    while (page.size() + unit.size() + close.size() + 16 < bytes)
        page += unit;
    return page + close + "</body></html>";
}

struct Shape {
    const char* name;
    std::function<std::string(size_t)> make;
};

const std::vector<Shape> kShapes = {
    {"paragraphs",
     [](size_t n) {
         return repeatTo(n, "", "<p>The daily start comes at the set minute.</p>", "");
     }},
    {"one_paragraph",
     [](size_t n) { return repeatTo(n, "<p>", "word after word after word ", "</p>"); }},
    {"one_word", [](size_t n) { return repeatTo(n, "<p>", "x", "</p>"); }},
    {"table_rows",
     [](size_t n) {
         return repeatTo(n, "<table border=1>", "<tr><td>a</td><td>b</td><td>c</td></tr>",
                         "</table>");
     }},
    {"list_items", [](size_t n) { return repeatTo(n, "<ul>", "<li>an item</li>", "</ul>"); }},
    {"preformatted", [](size_t n) { return repeatTo(n, "<pre>", "a line of text\n", "</pre>"); }},
    {"line_breaks", [](size_t n) { return repeatTo(n, "<p>", "x<br>", "</p>"); }},
    {"links", [](size_t n) { return repeatTo(n, "<p>", "<a href=\"#0x20066\">a</a> ", "</p>"); }},
    {"nested_tables", [](size_t n) { return repeatTo(n, "", "<table><tr><td>x", ""); }},
    {"nested_lists", [](size_t n) { return repeatTo(n, "", "<ul><li>x", ""); }},
    {"nested_quotes", [](size_t n) { return repeatTo(n, "", "<blockquote>x", ""); }},
    {"wide_table",
     [](size_t n) { return repeatTo(n, "<table border=1><tr>", "<td>a</td>", "</tr></table>"); }},
};

struct Figures {
    double shownMs = 0;
    double longestGapMs = 0;
    bool refused = false; // the viewer showed why not, under its own title
};

// Opens the page at path's document through the viewer, then watches the event loop.
Figures measure(const std::string& helpFile)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    HelpViewer().WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0);
    QApplication::processEvents();
    clock.restart();
    HelpViewer().WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 0x20066);
    QApplication::processEvents();
    figures.shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QLatin1String("Hilfe"))
            figures.refused = true;
    qint64 last = clock.nsecsElapsed();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestGapMs =
            std::max(figures.longestGapMs, static_cast<double>(now - last) / 1e6);
        last = now;
    });
    ticks.start(10);
    QTimer end;
    end.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(3000);
    loop.exec();
    HelpViewer().WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0);
    QApplication::processEvents();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    char* end = nullptr;
    const size_t bytes = argc > 1 ? std::strtoul(argv[1], &end, 0) : 1 << 20;
    const bool onePage = argc > 1 && *end != '\0';
    char folder[] = "/tmp/help-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string helpFile = std::string(folder) + "/Bench.HLP";
    const std::string page = std::string(folder) + "/Bench.html";
    std::printf("| page | bytes | shown | after ms | longest gap ms | gap / own help's |\n"
                "|---|---|---|---|---|---|\n");
    Figures own;
    if (onePage || argc > 2) {
        std::ifstream in(argv[onePage ? 1 : 2]);
        std::ofstream(page) << in.rdbuf();
        own = measure(helpFile);
        std::printf("| own help | %ld | %s | %.1f | %.1f | 1.0 |\n",
                    static_cast<long>(std::ifstream(page, std::ios::ate).tellg()),
                    own.refused ? "refused" : "yes", own.shownMs, own.longestGapMs);
    }
    for (const Shape& shape : onePage ? std::vector<Shape>() : kShapes) {
        const std::string text = shape.make(bytes);
        std::ofstream(page, std::ios::trunc) << text;
        const Figures f = measure(helpFile);
        std::printf("| %s | %zu | %s | %.1f | %.1f | %.1f |\n", shape.name, text.size(),
                    f.refused ? "refused" : "yes", f.shownMs, f.longestGapMs,
                    own.longestGapMs > 0 ? f.longestGapMs / own.longestGapMs : 0.0);
        std::fflush(stdout);
    }
    ::unlink(page.c_str());
    ::rmdir(folder);
    return 0;
}
