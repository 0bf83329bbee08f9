#include "alerts/alert_target.h"

#include <cmath>

#include <QLocale>

namespace vantorel {

std::optional<double> parseAlertTarget(const QString &text)
{
    bool ok = false;
    // The C locale: a target is written with a point whatever the user's language.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace vantorel
