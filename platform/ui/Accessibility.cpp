/*
 * Registers a Qt accessibility factory for the program's radio buttons, the push buttons of dialog
 * frames, and the frames themselves. Buttons expose a press action that clicks them. Push buttons
 * also report their mnemonic key and their pressed and default state.
 */
#include "platform/ui/Accessibility.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/RadioButton.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

namespace {

// A dialog's button, named by its text without the mnemonic and pressed as the user clicks
// it: at once and through the dialog manager, so a press that reaches a blocked window is
// dropped as a click is.
class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role, const char* signal)
        : QAccessibleWidget(button, role)
    {
        addControllingSignal(QLatin1String(signal));
    }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget takes precedence over the one derived from the
        // text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return DialogBuilder::withoutMnemonic(button()->text());
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

class RadioButtonAccessible : public ButtonAccessible {
public:
    explicit RadioButtonAccessible(RadioButton* button)
        : ButtonAccessible(button, QAccessible::RadioButton, "toggled(bool)")
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ButtonAccessible::state();
        state.checkable = true;
        // The checked state is read from the button on each query.
        state.checked = button()->isChecked();
        return state;
    }
};

class PushButtonAccessible : public ButtonAccessible {
public:
    explicit PushButtonAccessible(QPushButton* button)
        : ButtonAccessible(button, QAccessible::Button, "clicked(bool)")
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Accelerator ? key() : ButtonAccessible::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ButtonAccessible::state();
        state.pressed = button()->isDown();
        // The default button is the one that Enter activates in the dialog.
        state.defaultButton = static_cast<QPushButton*>(widget())->isDefault();
        return state;
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && !key().isEmpty())
            return QStringList(key());
        return ButtonAccessible::keyBindingsForAction(action);
    }

private:
    // The mnemonic key from the text, such as "Alt+S" for "&Save". It is empty when the text has
    // no mnemonic, and then no key binding is reported.
    QString key() const { return QKeySequence::mnemonic(button()->text()).toString(); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // The factory is chosen by class name, so the static_cast holds only while "RadioButton" names
    // this program's class alone.
    if (className == QLatin1String("RadioButton"))
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
    // Only push buttons whose parent is a DialogFrame get this interface. Others get nullptr and
    // fall to Qt's default.
    if (className == QLatin1String("QPushButton"))
        if (auto* button = static_cast<QPushButton*>(object);
            dynamic_cast<DialogFrame*>(button->parentWidget()))
            return new PushButtonAccessible(button);
    // Under the QWidget class name, only a DialogFrame gets the Dialog role.
    if (className == QLatin1String("QWidget"))
        if (auto* frame = dynamic_cast<DialogFrame*>(object))
            return new QAccessibleWidget(frame, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void Accessibility::install()
{
    // The static initializer installs the factory once, however often install is called.
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}
