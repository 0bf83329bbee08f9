#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel::test {

class StandinProcess;

// The market's clock stands still here, between two minutes, so every expectation is exact.
constexpr qint64 kMarketNow = 1797400012345;

// Arguments that give the stand-in the market of the seed, standing at kMarketNow.
QStringList marketArgs(int seed);
// "{now}" and "{now-<ms>}" in a query become times relative to kMarketNow.
QString withMarketTimes(const QString &query);

// One answer of the stand-in exchange with its headers (names in lower case).
struct ExchangeAnswer
{
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;

    QJsonArray array() const;
    QJsonObject object() const;
};

// A GET over HTTPS trusting the local authority; waits on the event loop.
ExchangeAnswer exchangeGet(const QString &url);
// The same to the stand-in's "futures" or "spot" listener, with withMarketTimes applied.
ExchangeAnswer exchangeGet(const StandinProcess &standin, const QString &server, const QString &pathAndQuery);

// "123.4500" as 1234500: every amount of one field of one symbol has the same decimals.
qint64 decimalUnits(const QString &text);

} // namespace vantorel::test
