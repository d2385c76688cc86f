#include "platform/ui/MessageBox.h"

#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/FrontWindow.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// F1 in a message box asks the application for the help of the message.
class HelpKeyFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        if (CWinApp* app = AfxGetApp())
            app->OnHelp();
        return true;
    }
};

} // namespace

int MessageBoxService::Show(CWnd* owner, const CString& text, const CString& caption, UINT type)
{
    const QMessageBox::Icon icon =
        (type & MB_ICONEXCLAMATION) ? QMessageBox::Warning : QMessageBox::NoIcon;
    QWidget* ownerWindow = owner && owner->Widget() ? owner->Widget()->window() : nullptr;
    if (ownerWindow)
        ownerWindow->winId(); // the box is the window's own even before the window is shown
    QMessageBox box(icon, ToQString(caption.Bytes()), ToQString(text.Bytes()), QMessageBox::Ok,
                    ownerWindow);
    // The framework's boxes speak in the dialog font and have plain buttons.
    if (ownerWindow)
        box.setFont(ownerWindow->font());
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    HelpKeyFilter help;
    box.installEventFilter(&help);
    // Modal to its window alone, so the help it asks for takes input beside it.
    if (ownerWindow)
        box.setWindowModality(Qt::WindowModal);
    box.winId();
    const FrontWindow front(&box);
    box.exec();
    return IDOK;
}

void MessageBoxService::CloseOpenBoxes()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            box->done(QMessageBox::Ok);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    CWinApp* app = AfxGetApp();
    return app ? app->DoMessageBox(text, type, helpId) : IDOK;
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString prompt;
    prompt.LoadString(promptId);
    return AfxMessageBox(prompt, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

CString AfxFormatString2(UINT id, LPCSTR first, LPCSTR second)
{
    const LPCSTR pattern = FindStringResource(id);
    std::string result;
    for (LPCSTR p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            result += (p[1] == '1') ? first : second;
            ++p;
        } else {
            result += *p;
        }
    }
    return CString(std::move(result));
}
