#pragma once

#include <array>

#include <QString>

namespace vantorel {

// What the forecast card hands to its full-screen copy: tab, filters and pages. Empty texts mean
// "all". A copy is a snapshot: its lists are its own.
struct ForecastViewState
{
    int tab = 0; // 0 Forecast, 1 Trade risk, 2 Validation
    QString symbol;
    QString horizon;
    QString book;
    QString direction;
    QString minimumProbability;
    QString tradeDirection;
    QString tradeTimeframe;
    QString riskAvailability;
    QString validationMetric;
    std::array<QString, 3> readiness;
    std::array<QString, 3> quality;
    int pageSize = 10;
    std::array<int, 3> pages{1, 1, 1};

    friend bool operator==(const ForecastViewState &, const ForecastViewState &) = default;
};

// The one default record: the card's start, and the full screen's when the card handed none.
inline const ForecastViewState kDefaultForecastViewState{};

} // namespace vantorel
