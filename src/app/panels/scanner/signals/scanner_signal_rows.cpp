/*
 * Reads the scanner's summary answer into plain rows and derives what is shown from them: display
 * orders, totals, symbol choices and formatted texts. Reading is lenient, so a malformed answer
 * ends in fewer rows or zero values rather than an error. The ordering functions take their list
 * by value and return the reordered copy, leaving the caller's list as it was.
 */
#include "panels/scanner/signals/scanner_signal_rows.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QJsonArray>

#include "foundation/values/fixed_decimals.h"
#include "foundation/values/number_text.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

qint64 countOf(const QJsonObject &row, const QString &key)
{
    return parseIntOrZero(row.value(key).toVariant());
}

// Strings are taken as they are, missing and null become the empty text, and other kinds use
// QVariant's text form, which is empty for an object or a list.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().toString();
}

// The descending key of a sort, compared element by element.
std::pair<qint64, qint64> sortKey(const ScannerSignalRow &row, const QString &sort)
{
    // The second element is negated because the order is descending: at 5 bullish, a row with 1
    // bearish has (5, -1) and goes before one with 3 bearish, (5, -3).
    if (sort == u"BULLISH")
        return {row.bullish, -row.bearish};
    if (sort == u"BEARISH")
        return {row.bearish, -row.bullish};
    if (sort == u"NEUTRAL")
        return {row.neutral, 0};
    // Favours rows strong on both sides, then balanced ones: 4 against 4 gives (4, 0), ahead of 4
    // against 9 with (4, -5), while 9 against 1 gives only (1, -8).
    if (sort == u"MIXED")
        return {std::min(row.bullish, row.bearish), -std::abs(row.bullish - row.bearish)};
    // Equal keys for all rows leave the decision to the confidence.
    return {0, 0};
}
} // namespace

// The counts can exceed the sample count, and the bar must then still hold them: 3 + 2 + 1 with 4
// samples gives 6.
qint64 ScannerSignalRow::barHeight() const
{
    return std::max(samples, bullish + bearish + neutral);
}

bool ScannerSignalRow::isMixed() const
{
    return trend.compare(u"MIXED"_s, Qt::CaseInsensitive) == 0;
}

ScannerSignalRow scannerSignalRowOf(const QJsonObject &row)
{
    return ScannerSignalRow{
        .symbol = textOf(row.value(u"symbol"_s)),
        .trend = textOf(row.value(u"trend"_s)),
        .bullish = countOf(row, u"bullish_count"_s),
        .bearish = countOf(row, u"bearish_count"_s),
        .neutral = countOf(row, u"neutral_count"_s),
        .samples = countOf(row, u"sample_count"_s),
        .earlyLong = countOf(row, u"early_warning_long_count"_s),
        .earlyShort = countOf(row, u"early_warning_short_count"_s),
        .timeframes = countOf(row, u"timeframe_count"_s),
        .confidence = parseDoubleOrZero(row.value(u"confidence_score"_s).toVariant()),
        .price = parseDoubleOrZero(row.value(u"price"_s).toVariant()),
    };
}

// No answer, a missing "data" and a "data" of another kind all give an empty list, so the caller
// cannot tell them apart here.
QList<ScannerSignalRow> scannerSignalRowsOf(const std::optional<QJsonObject> &answer)
{
    QList<ScannerSignalRow> rows;
    if (!answer)
        return rows;
    const QJsonValue data = answer->value(u"data"_s);
    if (!data.isArray())
        return rows;
    const QJsonArray list = data.toArray();
    rows.reserve(list.size());
    for (const QJsonValue &item : list) {
        if (item.isObject())
            rows.append(scannerSignalRowOf(item.toObject()));
    }
    return rows;
}

QStringList scannerSignalAvailableSymbols(const std::optional<QJsonObject> &answer)
{
    QStringList symbols;
    if (!answer)
        return symbols;
    const QJsonValue list = answer->value(u"available_symbols"_s);
    if (!list.isArray())
        return symbols;
    for (const QJsonValue &item : list.toArray()) {
        const QString text = textOf(item);
        if (!text.isEmpty())
            symbols.append(text);
    }
    return symbols;
}

QList<ScannerSignalRow> orderScannerSignals(QList<ScannerSignalRow> rows, const QString &sort)
{
    if (sort == kAll)
        return rows;
    // The sort must be stable: rows equal in key and confidence keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [&sort](const ScannerSignalRow &a, const ScannerSignalRow &b) {
        const auto ka = sortKey(a, sort);
        const auto kb = sortKey(b, sort);
        if (ka != kb)
            return ka > kb;
        return a.confidence > b.confidence;
    });
    return rows;
}

QList<ScannerSignalRow> rankScannerSignalsByNet(QList<ScannerSignalRow> rows)
{
    // Stability keeps rows with the same net from changing places.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScannerSignalRow &a, const ScannerSignalRow &b) { return a.net() > b.net(); });
    return rows;
}

ScannerSignalTotals scannerSignalTotals(const QList<ScannerSignalRow> &rows)
{
    ScannerSignalTotals totals;
    for (const ScannerSignalRow &row : rows) {
        totals.bullish += row.bullish;
        totals.bearish += row.bearish;
        totals.neutral += row.neutral;
        // Counts rows, whereas the other three totals add up the counts inside the rows.
        totals.mixed += row.isMixed() ? 1 : 0;
    }
    return totals;
}

QStringList scannerSignalSymbolChoices(const QStringList &available, const QString &current)
{
    QStringList choices{kAll};
    // The current symbol is added even when the answer does not list it, so the selection stays
    // among the choices. A current "ALL" is already there and is not repeated.
    for (const QString &symbol : available + QStringList{current}) {
        if (!symbol.isEmpty() && !choices.contains(symbol))
            choices.append(symbol);
    }
    return choices;
}

QString signalNetText(qint64 net)
{
    return net > 0 ? u"+"_s + QString::number(net) : QString::number(net);
}

QString pairLabel(const QString &symbol)
{
    const QString upper = symbol.toUpper();
    // This test has to come before the shorter one, which would also match and turn "BTC/USDT"
    // into "BTC//USDT". Otherwise "btcusdt" gives "BTC/USDT" and "eth" gives "ETH/USDT".
    if (upper.endsWith(u"/USDT"))
        return upper;
    if (upper.endsWith(u"USDT"))
        return upper.chopped(4) + u"/USDT"_s;
    return upper + u"/USDT"_s;
}

QString formatSignalPrice(double price)
{
    // Written as a negation so that NaN, which fails every comparison, also gives "-".
    if (!(price > 0))
        return u"-"_s;
    // Smaller prices get more decimals to keep significant digits: 0.5 is formatted with 6
    // decimals and then trimmed to "0.5".
    const int decimals = price >= 1000 ? 2 : price >= 1 ? 4 : price >= 0.01 ? 6 : 8;
    return trimTrailingZeros(formatFixed(price, decimals));
}

} // namespace vantorel
