#pragma once

#include <QString>

namespace vantorel {

// A notification that no desktop service showed: the title and, under it, the body in the
// application's message bar, so a firing is not seen only in the ticker and the log.
void showInAppNotification(const QString &title, const QString &body);

} // namespace vantorel
