// The program's window in front: the main window, or the modal box on top of it, as the modal
// runs mark it. It brings that window to the front for a start that was handed over, with the
// proof of the user's action that the start passed on, as far as the desktop's rules allow:
// on X11 at once from any thread, also while a command blocks the window's thread; elsewhere
// (Wayland) on the window's thread once it is free. Which starts are taken over is
// RunningCopy's.
#pragma once

class QWidget;
struct StartupProof;

class FrontWindow {
public:
    // Marks window as the one in front for as long as this lives, over those marked before;
    // a start that came before any window is brought to the front now.
    explicit FrontWindow(QWidget* window);
    ~FrontWindow();
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;

    // From any thread. An empty proof asks with the program's own last input time, which the
    // window manager may refuse.
    static void bringToFront(const StartupProof& proof);

private:
    QWidget* m_window;
};
