#include "platform/ui/Accessibility.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/RadioButton.h"

#include <QAccessibleWidget>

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

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("RadioButton"))
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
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
