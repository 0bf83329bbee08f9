/*
 * Watches the events of the whole application and turns on autoDefault for push buttons outside
 * dialogs as they are polished.
 */
#include "foundation/widgets/enter_activates_buttons.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QVariant>

namespace vantorel {

namespace {

class EnterActivatesButtons final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends Polish before a widget is first shown, so pages built later are covered without
        // registering their buttons.
        if (event->type() == QEvent::Polish) {
            auto *button = qobject_cast<QPushButton *>(watched);
            // autoDefault outside a dialog only makes Enter click the focused button.
            if (button && !button->autoDefault() && !qobject_cast<QDialog *>(button->window()))
                button->setAutoDefault(true);
        }
        return false;
    }
};

} // namespace

void installEnterActivatesButtons(QObject *application)
{
    static const char *const installed = "vantorelEnterActivatesButtons";
    // The property marks the application, so a second call adds no second filter.
    if (!application || application->property(installed).toBool())
        return;
    application->setProperty(installed, true);
    application->installEventFilter(new EnterActivatesButtons(application));
}

} // namespace vantorel
