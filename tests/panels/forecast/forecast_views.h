/*
 * Builds a view state from a filter name and value, so that test tables can hold plain strings.
 */
#pragma once

#include <QString>

#include "panels/forecast/forecast_view_state.h"

namespace vantorel::test {

// A view on the tab with one filter set, named as the test tables name them.
inline ForecastViewState viewWith(int tab, const QString &field = {}, const QString &value = {})
{
    // An empty or unknown name leaves the defaults in place.
    ForecastViewState view;
    view.tab = tab;
    // Quality and readiness are kept per tab, so their value goes to the slot of the given tab,
    // which must be a valid index; the other filters have one value for the whole view.
    if (field == u"symbol")
        view.symbol = value;
    else if (field == u"horizon")
        view.horizon = value;
    else if (field == u"quality")
        view.quality[tab] = value;
    else if (field == u"readiness")
        view.readiness[tab] = value;
    else if (field == u"direction")
        view.direction = value;
    else if (field == u"minimum")
        view.minimumProbability = value;
    else if (field == u"book")
        view.book = value;
    else if (field == u"trade_direction")
        view.tradeDirection = value;
    else if (field == u"timeframe")
        view.tradeTimeframe = value;
    else if (field == u"rates")
        view.riskAvailability = value;
    else if (field == u"validation")
        view.validationMetric = value;
    return view;
}

} // namespace vantorel::test
