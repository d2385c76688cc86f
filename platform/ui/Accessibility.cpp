#include "platform/ui/Accessibility.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/RadioButton.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

namespace {

class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(RadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
        addControllingSignal(QLatin1String("toggled(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return DialogBuilder::withoutMnemonic(button()->text());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click(); // a click as the user makes it, through the dialog manager
        else
            QAccessibleWidget::doAction(action);
    }

private:
    RadioButton* button() const { return static_cast<RadioButton*>(widget()); }
};

// A dialog's push button, pressed as the user clicks it: at once and through the dialog
// manager, so a press that reaches a blocked window is dropped as a click is.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QLatin1String("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return DialogBuilder::withoutMnemonic(button()->text());
        if (kind == QAccessible::Accelerator)
            return key();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.defaultButton = button()->isDefault();
        return state;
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

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && !key().isEmpty())
            return QStringList(key());
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
    QString key() const { return QKeySequence::mnemonic(button()->text()).toString(); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("RadioButton"))
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
    if (className == QLatin1String("QPushButton"))
        if (auto* button = static_cast<QPushButton*>(object);
            dynamic_cast<DialogFrame*>(button->parentWidget()))
            return new PushButtonAccessible(button);
    if (className == QLatin1String("QWidget"))
        if (auto* frame = dynamic_cast<DialogFrame*>(object))
            return new QAccessibleWidget(frame, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void Accessibility::install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}
