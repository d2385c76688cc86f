// What a screen reader is told about the dialogs that Qt would tell wrongly: a dialog's frame
// is a dialog, and the automatic radio buttons, which the dialog manager checks and unchecks
// itself rather than Qt, are radio buttons. A button that a screen reader presses is clicked
// at once, as a user clicks it, never later. Names, texts and key bindings are as Qt gives them.
#pragma once

class Accessibility {
public:
    // Installs the interfaces for the widgets the dialog templates become; once is enough.
    static void install();
};
