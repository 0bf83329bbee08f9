#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel::standin {

class SymbolMarket;

// The stand-in's forecast rule over closes (oldest first): the usual frequencies of a move beyond
// half a standard deviation, Laplace-smoothed, tilted by the last three moves.
struct ForecastRule
{
    double up = 0;
    double down = 0;
    double sideways = 0;
    double baseUp = 0;
    double baseDown = 0;
    double baseSideways = 0;
    double band = 0;
    double deviation = 0;
    double z = 0;
};
ForecastRule forecastRuleOf(const QList<double> &closes);
double rounded4(double value);

// The closes of the step's candles from firstOpen to lastOpen that exist by nowMs.
QList<double> closesOf(SymbolMarket &market, qint64 stepMs, qint64 firstOpen, qint64 lastOpen, qint64 nowMs);

struct CardMemberOptions
{
    bool stripReliability = false;
    bool reasonsNotList = false;
};

// Adds what a forecast card reads to a published row: the reliability grade and its metrics
// (the rule replayed over the last 30 days of closed candles), the paper books against the live
// book, the closed weekly, daily and 12-hour context, and the data-quality inputs. Deterministic
// from the market's seed and the clock.
void addCardMembers(QJsonObject &row, SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs,
                    const CardMemberOptions &options);
// The research checks of a staff row's validation and its model variants.
void addResearchChecks(QJsonObject &validation, const QString &symbol, int horizon);

} // namespace vantorel::standin
