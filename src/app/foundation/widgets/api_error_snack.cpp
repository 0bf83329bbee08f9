#include "foundation/widgets/api_error_snack.h"

#include <QWidget>

#include "foundation/navigation/messenger.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

namespace vantorel {

void showApiErrorSnack(const QWidget *screen, const std::exception &error)
{
    Messenger *messenger = Messenger::current();
    if (!screen || !messenger)
        return;
    messenger->showMessage(localizeApiError(AppLocalizations::current(), error));
}

} // namespace vantorel
