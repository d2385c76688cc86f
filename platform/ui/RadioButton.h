// The widget of an automatic radio button. The dialog manager checks and unchecks the buttons
// of a group itself, so Qt's exclusive groups stay off; a class of its own lets Accessibility
// still present it to screen readers as the radio button it is.
#pragma once

#include <QRadioButton>

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
    {
        setAutoExclusive(false);
    }
};
