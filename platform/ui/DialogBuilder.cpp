#include "platform/ui/DialogBuilder.h"

#include "platform/base/WinUser.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/IconObject.h"
#include "platform/ui/RadioButton.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QValidator>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace {

// A single-line edit control takes no line break: text pasted or dropped into it keeps its
// first line only, so what the field shows is what runs and what can be saved.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        // Searched by hand: a regular expression would load and compile its engine at start.
        const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
        const auto lineBreak = std::find_if(input.cbegin(), input.cend(), isBreak);
        if (lineBreak == input.cend())
            return Acceptable;
        const qsizetype lineEnd = lineBreak - input.cbegin();
        // The inserted text ends at the cursor; the text after it was there before.
        QString tail = pos > lineEnd ? input.mid(pos) : QString();
        tail.removeIf(isBreak);
        input = input.left(lineEnd) + tail;
        pos = static_cast<int>(lineEnd);
        return Acceptable;
    }
};

// The fonts the templates were made with are not on this platform. Liberation Sans has
// Arial's metrics, whose letters run about a tenth wider than those of MS Sans Serif at the
// same height, so it stands in one tenth smaller and every caption fits as designed.
constexpr double kStandInScale = 0.9;

QFont templateFont(const DialogTemplate& dialogTemplate)
{
    QString family = QString::fromUtf8(dialogTemplate.typeface);
    double scale = 1.0;
    if (family == "MS Sans Serif" || family == "MS Shell Dlg") {
        family = QFontDatabase::families().contains("Liberation Sans") ? "Liberation Sans"
                                                                       : "Sans Serif";
        scale = kStandInScale;
    }
    QFont font(family);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // The platform asks for the character height in pixels, rounded from points.
    const int pixels = static_cast<int>(dialogTemplate.pointSize * dpi / 72.0 + 0.5);
    font.setPixelSize(static_cast<int>(pixels * scale + 0.5));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int mulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

// A static's '&' marks a mnemonic and "&&" stands for '&', unless the style says no prefix.
QString staticText(const DialogItemTemplate& item)
{
    const QString text = QString::fromUtf8(item.text);
    return (item.style & SS_NOPREFIX) ? text : DialogBuilder::withoutMnemonic(text);
}

// Hex digits of value's bytes in memory order, low digit first, as Qt writes its cache keys.
template <class T> QString keyDigits(T value)
{
    const char* const digits = "0123456789abcdef";
    QString text;
    const auto* byte = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i)
        text.append(QLatin1Char(digits[byte[i] & 0xf])).append(QLatin1Char(digits[byte[i] >> 4]));
    return text;
}

// The style draws a group box's frame from a picture in Qt's resources that it loads by name
// alone, and Qt would load every image plugin it has to guess the format of that one PNG.
// Decoded here with the format named, the picture waits where QPixmap looks first: under the
// key Qt's own load would give it. Qt has no public way to name the format of a style's own
// picture; a window test fails if Qt's key changes.
void preloadGroupFrame()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    const QFileInfo file(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    if (!file.exists())
        return;
    QImageReader reader(file.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap picture = QPixmap::fromImage(reader.read());
    if (picture.isNull())
        return;
    QPixmapCache::insert(QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
                             keyDigits(static_cast<uint>(file.lastModified().toSecsSinceEpoch())) +
                             keyDigits(static_cast<quint64>(file.size())) +
                             keyDigits(uint{0}), // a pixmap, not a bitmap
                         picture);
}

QWidget* createButton(const DialogItemTemplate& item, QWidget* frame)
{
    const QString text = QString::fromUtf8(item.text);
    switch (item.style & BS_TYPEMASK) {
    case BS_AUTORADIOBUTTON:
        return new RadioButton(text, frame);
    case BS_GROUPBOX: {
        // A group box lies over the controls it frames and lets their clicks through.
        preloadGroupFrame();
        auto* group = new QGroupBox(text, frame);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    default: {
        auto* button = new QPushButton(text, frame);
        button->setAutoDefault(false);
        button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return button;
    }
    }
}

// The static text that names an edit field: the nearest one on its row to its left, else the
// nearest one above it that spans its left edge, as a reader of the template pairs them.
const DialogItemTemplate* labelOf(const DialogTemplate& t, const DialogItemTemplate& edit)
{
    const DialogItemTemplate* beside = nullptr;
    const DialogItemTemplate* above = nullptr;
    for (const DialogItemTemplate& item : t.items) {
        if (item.controlClass != ControlClass::Static || (item.style & SS_TYPEMASK) == SS_ICON)
            continue;
        const bool sameRow = item.y < edit.y + edit.cy && edit.y < item.y + item.cy;
        if (sameRow && item.x + item.cx <= edit.x && (!beside || item.x > beside->x))
            beside = &item;
        const bool spansLeftEdge = item.x <= edit.x && edit.x < item.x + item.cx;
        if (spansLeftEdge && item.y + item.cy <= edit.y && (!above || item.y > above->y))
            above = &item;
    }
    return beside ? beside : above;
}

QWidget* createStatic(const DialogItemTemplate& item, QWidget* frame)
{
    auto* label = new QLabel(frame);
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        label->setPixmap(IconObject::load(static_cast<UINT>(std::stoi(item.text)))->pixmap);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    label->setTextFormat(Qt::PlainText);
    label->setText(staticText(item));
    label->setWordWrap(true);
    const Qt::Alignment horizontal =
        (item.style & SS_TYPEMASK) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

} // namespace

QString DialogBuilder::withoutMnemonic(const QString& caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

DialogBuilder::DialogBuilder(const DialogTemplate& dialogTemplate)
    : m_template(dialogTemplate), m_font(templateFont(dialogTemplate))
{
    // The base units as the platform computes them from the font: the average width of the
    // Latin letters, rounded, and the full character height.
    const QFontMetrics metrics(m_font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

QRect DialogBuilder::toPixels(short x, short y, short cx, short cy) const
{
    return QRect(mulDiv(x, m_baseX, 4), mulDiv(y, m_baseY, 8), mulDiv(cx, m_baseX, 4),
                 mulDiv(cy, m_baseY, 8));
}

QWidget* DialogBuilder::createFrame(CDialog& dialog) const
{
    const DialogTemplate& t = m_template;
    // An application window has a taskbar entry; other dialogs stay with their owner.
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    auto* frame = new DialogFrame(dialog, flags);
    frame->setWindowTitle(QString::fromUtf8(t.caption));
    frame->setFont(m_font);
    const QRect client = toPixels(t.x, t.y, t.cx, t.cy);
    frame->setFixedSize(client.size());
    return frame;
}

QWidget* DialogBuilder::createControl(const DialogItemTemplate& item, QWidget* frame) const
{
    QWidget* widget = nullptr;
    switch (item.controlClass) {
    case ControlClass::Edit: {
        auto* edit = new QLineEdit(frame);
        edit->setValidator(new SingleLineValidator(edit));
        edit->setMaxLength(std::numeric_limits<int>::max()); // Qt's default cuts at 32,767
        if (const DialogItemTemplate* label = labelOf(m_template, item))
            edit->setAccessibleName(staticText(*label));
        edit->setFrame(item.style & WS_BORDER);
        edit->setAlignment(Qt::AlignLeft);
        widget = edit;
        break;
    }
    case ControlClass::Button:
        widget = createButton(item, frame);
        break;
    case ControlClass::Static:
        widget = createStatic(item, frame);
        break;
    }
    QRect geometry = toPixels(item.x, item.y, item.cx, item.cy);
    const bool isIcon =
        item.controlClass == ControlClass::Static && (item.style & SS_TYPEMASK) == SS_ICON;
    if (isIcon) // an icon control takes the size of its icon
        geometry.setSize(static_cast<QLabel*>(widget)->pixmap().size());
    widget->setGeometry(geometry);
    const bool takesFocus =
        item.controlClass == ControlClass::Edit ||
        (item.controlClass == ControlClass::Button && (item.style & BS_TYPEMASK) != BS_GROUPBOX);
    widget->setFocusPolicy(takesFocus ? Qt::ClickFocus : Qt::NoFocus);
    widget->setVisible(item.style & WS_VISIBLE);
    widget->setEnabled(!(item.style & WS_DISABLED));
    return widget;
}
