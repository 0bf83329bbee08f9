/*
 * Sorts alerts into trigger and rearm steps by comparing each target with the coin's ticker price,
 * sending nothing itself; the caller carries the steps out.
 */
#include "alerts/price_alert_pass.h"

#include <optional>

#include "alerts/alert_target.h"
#include "alerts/price_text.h"

namespace vantorel {

PriceAlertPass planPriceAlertPass(const QList<PriceAlert> &alerts, const QHash<QString, double> &prices,
                                  const QSet<qint64> &inFlightIds)
{
    using Action = PriceAlertPass::Step::Action;
    PriceAlertPass pass;
    for (const PriceAlert &alert : alerts) {
        if (!alert.enabled() || inFlightIds.contains(alert.id()))
            continue;
        const auto found = prices.constFind(normalizeFuturesSymbol(alert.symbol()));
        if (found == prices.constEnd())
            continue;
        const std::optional<double> target = parseAlertTarget(alert.targetPrice());
        if (!target) {
            pass.unreadable.append(alert);
            continue;
        }
        const double price = *found;
        // Touching the target is enough: an armed up alert at 100 triggers at exactly 100, while
        // an unarmed EVERY_TIME one rearms only below it, say at 99.99. Unarmed alerts of the
        // other frequencies get no step.
        if (alert.armed() && (alert.isUp() ? price >= *target : price <= *target))
            pass.steps.append({alert, Action::trigger, price});
        else if (!alert.armed() && alert.frequency() == PriceAlertFrequency::everyTime
                 && (alert.isUp() ? price < *target : price > *target))
            pass.steps.append({alert, Action::rearm, price});
    }
    return pass;
}

} // namespace vantorel
