// Dialog templates 102 (the main window) and 100 (the about box), one row per control in
// template order, positions and sizes in dialog units.
#include "res/ResourceTables.h"

#include "platform/base/WinUser.h"
#include "res/Resource.h"
#include "res/Version.h"

namespace {

// Every control is a visible child; the styles below add to this.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Edits get a border, left alignment and horizontal scrolling; the tab stop is added row by row,
// so IDC_TIME is left out of the tab order.
constexpr DWORD kEdit = kChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
// WS_GROUP on each label starts a new group of controls.
constexpr DWORD kLabel = kChild | WS_GROUP | SS_LEFT;
constexpr DWORD kButton = kChild | WS_TABSTOP;

constexpr ControlClass Edit = ControlClass::Edit;
constexpr ControlClass Button = ControlClass::Button;
constexpr ControlClass Static = ControlClass::Static;

// Stop opens the radio group with WS_GROUP and holds its tab stop; Start must stay right after it
// to belong to the same group.
constexpr DialogItemTemplate kMainItems[] = {
    // class, id, text, x, y, cx, cy, style
    {Edit, IDC_HOUR, "", 90, 20, 20, 14, kEdit | WS_TABSTOP},
    {Edit, IDC_MINUTE, "", 90, 40, 20, 14, kEdit | WS_TABSTOP},
    {Button, IDC_RADIO_STOP, "Stop", 135, 25, 31, 10,
     kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Button, IDC_RADIO_START, "Start", 135, 40, 31, 10, kChild | BS_AUTORADIOBUTTON},
    {Edit, IDC_PROGRAM, "", 10, 70, 165, 14, kEdit | WS_TABSTOP},
    {Button, IDC_START_NOW, "&Start", 185, 70, 50, 14, kButton | BS_DEFPUSHBUTTON},
    {Button, static_cast<int>(ID_HELP), "&Help", 185, 20, 50, 14, kButton | BS_PUSHBUTTON},
    {Button, IDOK, "OK", 185, 40, 50, 14, kButton | BS_PUSHBUTTON},
    {Edit, IDC_TIME, "", 10, 20, 40, 14, kEdit},
    {Static, IDC_STATIC, "Time:", 10, 5, 18, 8, kLabel},
    {Static, IDC_STATIC, "Program to start:", 10, 60, 52, 8, kLabel},
    {Static, IDC_STATIC, "Time to start:", 60, 5, 42, 8, kLabel},
    {Static, IDC_STATIC, "Hour", 60, 20, 16, 8, kLabel},
    {Static, IDC_STATIC, "Minute", 60, 40, 22, 8, kLabel},
    {Button, IDC_GROUP, "", 125, 15, 48, 40, kChild | BS_GROUPBOX},
};

// The icon control's text "128" names icon resource IDR_MAINFRAME, and SS_NOPREFIX lets an
// ampersand in the version line show as itself.
constexpr DialogItemTemplate kAboutItems[] = {
    {Static, IDC_STATIC, "128", 10, 10, 21, 20, kChild | SS_ICON},
    {Static, IDC_STATIC, version::kAboutLine, 40, 10, 119, 8, kLabel | SS_NOPREFIX},
    {Static, IDC_STATIC, "Copyright (C) 2026 the Tolvane authors", 40, 25, 151, 8, kLabel},
    {Button, IDOK, "OK", 170, 55, 32, 14, kButton | WS_GROUP | BS_DEFPUSHBUTTON},
    {Static, IDC_STATIC, "Tolvane\nby the Tolvane authors\nDaily program starter", 45, 35, 120, 30,
     kChild | WS_GROUP | SS_CENTER},
};

} // namespace

// ResourceTables.h declares exactly two dialogs, so a row added here must change that count too;
// only the main window has WS_EX_APPWINDOW.
const DialogTemplate kDialogs[] = {
    {IDD_MAIN_DIALOG, 0x90CA00C0, WS_EX_APPWINDOW, 0, 0, 242, 93, "Tolvane", 8, "MS Sans Serif",
     kMainItems},
    {IDD_ABOUTBOX, 0x80C800C0, 0, 0, 0, 217, 81, "Info über Tolvane", 8, "MS Sans Serif",
     kAboutItems},
};
