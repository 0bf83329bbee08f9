/*
 * Joins title and body with a line break into one messenger text.
 */
#include "alerts/in_app_notification.h"

#include "foundation/navigation/messenger.h"

namespace vantorel {

void showInAppNotification(const QString &title, const QString &body)
{
    Messenger::tellCurrent(title + u'\n' + body);
}

} // namespace vantorel
