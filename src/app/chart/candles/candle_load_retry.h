#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "chart/market/reconnect_backoff.h"

namespace vantorel {

// The symbol and timeframe a full load asked for.
struct CandleChoice
{
    std::optional<QString> symbol;
    std::optional<QString> timeframe;
    bool operator==(const CandleChoice &) const = default;
};

// The last full load that failed, kept until a load answers.
struct CandleLoadFailure
{
    CandleChoice choice;
    std::exception_ptr error;
    // The candles on screen are the choice's own, from an earlier load.
    bool keptPrevious = false;
};

// The exchange's candles of a short timeframe did not come: the backend's of another are shown.
struct CandleFallback
{
    QString asked;
    QString shown;
    bool operator==(const CandleFallback &) const = default;
};

// Whether the payload holds the candles of the choice: a part the choice leaves open matches.
bool payloadShowsChoice(const QJsonObject &payload, const CandleChoice &choice);

// The choices the toolbar offers while no payload says them: the last payload's symbols (else
// the exchange chart's fixed list), the backend's timeframes with the exchange's short ones
// (else the fixed list), each with the chosen one in it.
QStringList offeredSymbolsWithout(const QStringList &lastSymbols, const std::optional<QString> &chosen);
QStringList offeredTimeframesWithout(const QStringList &availableTimeframes, const std::optional<QString> &chosen);

// Spaces the retries of failed full loads: a failure arms one retry after the back-off's next
// wait (2 s doubling to 60 s, within 20 %), an answer starts the row again.
class CandleLoadRetry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CandleLoadRetry)
public:
    CandleLoadRetry(std::chrono::milliseconds base, std::chrono::milliseconds longest,
                    ReconnectBackoff::RandomSource random = {}, QObject *parent = nullptr);

    // Arms the retry; returns its wait.
    std::chrono::milliseconds failed();
    void answered();
    // A load started: a pending retry is not needed now.
    void cancel();
    bool pending() const { return m_timer.isActive(); }
    int attempts() const { return m_backoff.attempts(); }

Q_SIGNALS:
    void due();

private:
    ReconnectBackoff m_backoff;
    QTimer m_timer;
};

} // namespace vantorel
