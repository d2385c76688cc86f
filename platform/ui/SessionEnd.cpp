#include "platform/ui/SessionEnd.h"

#include "platform/base/EndRequest.h"
#include "platform/ui/CDialog.h"

#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

std::string name;
QtMessageHandler qtHandler = nullptr;
bool displayLost = false;

// Qt says in a line of its own that the display connection broke, then exits; the line the
// user gets is ours, once the settings are saved.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && message.contains(QLatin1String("connection broke"))) {
        displayLost = true;
        return;
    }
    qtHandler(type, context, message);
}

void onExit()
{
    if (!CDialog::ActiveModal())
        return; // the dialogs ended the ordinary way
    CDialog::DestroyAllModal();
    if (displayLost)
        std::fprintf(stderr, "%s: the connection to the display was lost; settings saved.\n",
                     name.c_str());
}

} // namespace

SessionEnd::SessionEnd(std::string programName)
{
    name = std::move(programName);
    qtHandler = qInstallMessageHandler(onQtMessage);
    std::atexit(onExit);
    EndRequest::install();
    if (EndRequest::fd() < 0)
        return;
    m_endRequest = std::make_unique<QSocketNotifier>(EndRequest::fd(), QSocketNotifier::Read);
    QObject::connect(m_endRequest.get(), &QSocketNotifier::activated, [this] {
        m_endRequest->setEnabled(false); // the request stays readable; one is enough
        CDialog::CloseAllModal();
    });
}

SessionEnd::~SessionEnd() = default;
