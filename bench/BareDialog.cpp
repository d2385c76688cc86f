// The reference for start-up, memory and idle cost: a bare Qt 6 dialog with one line edit
// that shows the time, updated once a second.
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Bare");
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [edit] { edit->setText(QTime::currentTime().toString("HH:mm:ss")); });
    timer.start(1000);
    dialog.move(500, 400); // clear of Tolvane's window, so neither repaints the other
    dialog.show();
    return app.exec();
}
