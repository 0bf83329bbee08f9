#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

class SyntheticMarket;

// Closed candles of one coin and timeframe, oldest first.
struct PulseBars
{
    QList<double> highs, lows, closes;
    QList<qint64> opens; // open times in ms
    qint64 stepMs = 0;
};

// The newest `count` closed bars of the pair ("BTC/USDT" or "BTCUSDT"); none when the coin is
// unknown or not listed yet.
std::optional<PulseBars> pulseBars(SyntheticMarket &market, const QString &pair, const QString &timeframe, int count);

// The three MACD profiles the heat map reads, as (name, fast, slow, signal).
struct PulseProfile
{
    QString name;
    int fast, slow, signal;
};
const QList<PulseProfile> &pulseProfiles();
QJsonArray pulseProfileNames();

// The MACD histogram of the closes for one profile, one value per close.
QList<double> macdHistogram(const QList<double> &closes, int fast, int slow, int signal);
QList<double> emaSeries(const QList<double> &values, int period);
double rsiOf(const QList<double> &closes, qsizetype end, int period);

// The scanner's trend over the bars: the change across the last five closes beyond 0.3 %,
// written in one of three letter cases by `variant` (the Brief reads it case-blind).
QString pulseScannerTrend(const PulseBars &bars, int variant);

// One heat-map cell of every key the panel reads, worked out from the bars. `oddForm` picks the
// odd shapes a real backend sends now and then (0: none; 1..7 see the source).
QJsonObject pulseCell(const QString &pair, const QString &timeframe, const PulseBars &bars, qint64 nowMs, int variant,
                      int oddForm);

} // namespace vantorel::standin
