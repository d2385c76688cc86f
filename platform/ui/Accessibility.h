// What a screen reader is told about the dialogs that Qt would tell wrongly: a dialog's frame
// is a dialog, and the automatic radio buttons, which the dialog manager checks and unchecks
// itself rather than Qt, are radio buttons. Names, texts and key bindings are Qt's own.
#pragma once

class Accessibility {
public:
    // Installs the interfaces for the widgets the dialog templates become; once is enough.
    static void install();
};
