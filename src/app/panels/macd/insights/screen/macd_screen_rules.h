#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/widgets/dropdown_definition.h"

namespace vantorel {

class AppLocalizations;

// The panel's chart area is exactly this high in the scroll layout.
inline constexpr int kMacdScrollChartHeight = 380;

// "BTCUSDT · 15m · 168h".
QString macdFilterSummary(const QString &symbol, const QString &timeframe, int windowHours);
// Scroll when the given height is bounded and below 640, or on the card in a window under 600.
bool macdUsesScrollLayout(std::optional<double> height, bool fullScreen, double windowWidth);
// The dropdown shows the timeframe only when it is offered.
std::optional<QString> macdShownTimeframe(const QString &timeframe, const QStringList &available);
// One entry per timeframe, those whose 12 candles do not fit the window listed but disabled.
QList<SelectorOption> macdTimeframeMenu(const AppLocalizations &language, const QStringList &timeframes,
                                        int windowHours);

// What the body reads of the answer.
struct MacdAnswerLists
{
    QList<QJsonObject> samples;
    QStringList symbols;
    QStringList profiles;
    QStringList timeframes; // sorted
    std::optional<QString> lastUpdated;
};
MacdAnswerLists macdAnswerListsOf(const QJsonObject &answer);

} // namespace vantorel
