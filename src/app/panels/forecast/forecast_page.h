#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;
class MarketForecastState;

// A symbol's rows by horizon minutes.
using ForecastRowsByHorizon = QMap<int, QJsonObject>;

// What the screen shows of the state, worked out on every build: the rows, which of them match,
// the coins of the current page, the filters' choices and the paging.
struct ForecastPage
{
    QList<QJsonObject> allRows;
    QMap<QString, ForecastRowsByHorizon> matching;
    QMap<QString, ForecastRowsByHorizon> all;
    QStringList shownSymbols;
    QStringList symbolChoices;
    QList<std::pair<QString, QString>> bookLabels; // key, label; in first-seen order
    QStringList timeframeChoices;

    bool serverPaged = false;
    int total = 0;
    int pages = 0;
    int currentPage = 1;
    int first = 0;
    int last = 0;
    QStringList pageSymbols;
    bool canGoBack = false;
    bool canGoForward = false;

    // Status lines under the filters.
    bool showsNoMatch = false;
    std::optional<QString> statusLabel;
};

ForecastPage forecastPageOf(const MarketForecastState &state, const AppLocalizations &l10n);

// first := (page − 1) × size + 1 when total > 0, else 0; last := size × page within 0..total.
std::pair<int, int> forecastPageRange(int total, int pageSize, int currentPage);

} // namespace vantorel
