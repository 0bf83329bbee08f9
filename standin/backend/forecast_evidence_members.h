#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel::standin {

class SymbolMarket;

// What /control/forecast switches in the evidence: research flags, and no research at all.
struct EvidenceOptions
{
    bool coverageStale = false;
    bool reportInputsOutdated = false;
    bool tradeRowsTruncated = false;
    bool noResearch = false;
};

// Adds a staff row's evidence, all from replaying the forecast rule over the closed candles in
// chronological order: the held-out block and its walk-forward folds under "validation" (3 folds,
// 5 at 240 minutes for BTCUSDT, its second 240-minute fold short of samples), the current
// version's "forward_validation" (12 samples of the 30 required) and the rolling
// "forward_policy_validation" with the books' risk diagnostics. ETHUSDT's scores are pre-refit
// research and its rolling evidence awaits a refresh; SOLUSDT's is capped; BTCUSDT's window is
// 7.9 days. "trade_risks" lists the open MACD shadow trades: two of book A (ids 9 and 10 as
// numbers), two of book B ("9" and "10" as texts), with rates from the book's past trades.
void addEvidenceMembers(QJsonObject &row, SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs,
                        const QString &bookA, const QString &bookB);

// BTCUSDT's and ETHUSDT's historical research (empty for other symbols or when switched off):
// coverage of 5m, 1w, 1d and 12h candles, training capacity, the three variants, the paired
// comparison and the cost replay of the books' past trades.
QJsonObject historicalResearchOf(SymbolMarket &market, const QString &symbol, const QList<int> &horizons,
                                 qint64 nowMs, const QString &bookA, const QString &bookB,
                                 const EvidenceOptions &options);

} // namespace vantorel::standin
