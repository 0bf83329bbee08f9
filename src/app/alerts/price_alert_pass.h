#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "alerts/price_alert.h"

namespace vantorel {

// What one price check does to the alerts at a ticker read: which to report as reached and which
// EVERY_TIME alerts to rearm because the price is back on the far side of the target.
struct PriceAlertPass
{
    struct Step
    {
        enum class Action { trigger, rearm };
        PriceAlert alert;
        Action action = Action::trigger;
        double price = 0;
    };
    QList<Step> steps;
    // Enabled alerts with a price whose target is not a number; passed over.
    QList<PriceAlert> unreadable;
};

// In list order; disabled alerts, those with a request under way and coins without a price are
// left alone.
PriceAlertPass planPriceAlertPass(const QList<PriceAlert> &alerts, const QHash<QString, double> &prices,
                                  const QSet<qint64> &inFlightIds);

} // namespace vantorel
