/*
 * Turns a caught exception into user-facing text and hands it to the current messenger, doing
 * nothing when there is none.
 */
#include "foundation/widgets/api_error_snack.h"

#include <QString>
#include <QWidget>

#include "foundation/navigation/messenger.h"
#include "foundation/widgets/shared_texts.h"

namespace vantorel {

void showApiErrorSnack(const QWidget *screen, const std::exception &error)
{
    Messenger *messenger = Messenger::current();
    // The screen is only compared with null, so callers must pass null once it has been destroyed.
    if (!screen || !messenger)
        return;
    messenger->showMessage(sharedFailureText(error));
}

void showErrorSnack(const QWidget *screen, const QString &prefix, const std::exception &error)
{
    Messenger *messenger = Messenger::current();
    if (!screen || !messenger)
        return;
    messenger->showMessage(prefix + QStringLiteral(": ") + sharedFailureText(error));
}

} // namespace vantorel
