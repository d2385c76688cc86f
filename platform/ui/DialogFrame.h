// The Qt widget of a dialog's frame. It turns Qt's events into what the dialog expects:
// painting into WM_PAINT, the close box into WM_SYSCOMMAND SC_CLOSE, key presses of any of
// its controls into the dialog manager, and the system menu's keys and right-click.
#pragma once

#include <QPointer>
#include <QWidget>

class CDialog;

class DialogFrame : public QWidget {
public:
    DialogFrame(CDialog& dialog, Qt::WindowFlags flags);

    // Watches a control's key presses and right-clicks for the dialog.
    void watch(QWidget* control);
    // Notes the control that has the focus, which gets it back when the frame is next
    // activated; done on deactivation, and by whoever disables the frame, which takes it.
    void rememberFocus();
    // Makes this frame a modal box of owner's for the window manager too: transient for it,
    // modal to it alone, centred over it and with its icon, minimised and restored with it.
    void belongTo(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);
    void openSystemMenu(const QPoint& globalPosition);

    CDialog& m_dialog;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_owner;
};
