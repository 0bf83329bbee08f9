/*
 * Turns the market confirmation answer into rows and holds the rules for reading, comparing,
 * filtering, sorting and colouring them. confirmationRows unpacks the answer, and
 * visibleConfirmationRows filters and sorts that list into indexes, which are valid only for the
 * same unchanged list. Symbols have two forms: symbolKey for comparing and displaySymbol for
 * showing. The functions keep no state between calls, so a result depends only on the arguments.
 */
#include "panels/evidence/confirmation/confirmation_rows.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QSet>

#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

// A value as parseDoubleOrZero reads it, without going through QVariant for plain numbers.
double numberOf(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : parseDoubleOrZero(value.toVariant());
}
} // namespace

QList<QJsonObject> confirmationRows(const std::optional<QJsonObject> &response)
{
    QList<QJsonObject> rows;
    if (!response)
        return rows;
    const QJsonArray data = response->value(u"data"_s).toArray();
    rows.reserve(data.size());
    for (const QJsonValue &item : data) {
        if (item.isObject())
            rows.append(item.toObject());
    }
    return rows;
}

QString rowValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return QString();
    return value.toVariant().toString();
}

QString symbolKey(const QString &symbol)
{
    // The slash goes first so that "BTC/USDT" also ends in "USDT" as one word. The length test
    // leaves a bare "USDT" as it is instead of reducing it to an empty key.
    QString key = symbol.toUpper().remove(u'/');
    if (key.endsWith(u"USDT") && key.size() >= 5)
        key.chop(4);
    return key;
}

bool sameSymbol(const QString &a, const QString &b)
{
    return symbolKey(a) == symbolKey(b);
}

QString displaySymbol(const QString &symbol)
{
    QString text = symbol.trimmed().toUpper();
    if (text.isEmpty() || text.contains(u'/'))
        return text;
    // "ethusdt" becomes "ETH" here and "ETH/USDT" below, the same as plain "eth".
    if (text.endsWith(u"USDT") && text.size() >= 5)
        text.chop(4);
    return text + u"/USDT"_s;
}

QString formatEvidenceNumber(const QJsonValue &value)
{
    const double v = numberOf(value);
    if (v == 0 || std::isnan(v))
        return u"-"_s;
    // The sign does not affect the choice: -3.14159 gives "-3.14" and 0.5 gives "0.500000".
    return QString::number(v, 'f', std::abs(v) >= 1 ? 2 : 6);
}

qint64 confirmationsCount(const QJsonObject &row)
{
    const QString direction = rowValueText(row.value(u"direction"_s));
    const qint64 bullish = parseIntOrZero(row.value(u"bullish_confirmations"_s).toVariant());
    const qint64 bearish = parseIntOrZero(row.value(u"bearish_confirmations"_s).toVariant());
    if (direction == u"BULLISH")
        return bullish;
    if (direction == u"BEARISH")
        return bearish;
    return std::max(bullish, bearish);
}

QString drawnStatus(const QJsonValue &status)
{
    static const QSet<QString> known{u"CONFIRMED"_s, u"DEVELOPING"_s, u"WATCH"_s,
                                     u"CONFLICTED"_s, u"MIXED"_s,      u"STALE"_s};
    const QString code = rowValueText(status);
    return known.contains(code) ? code : u"MIXED"_s;
}

// Direction and status must match the row's text exactly, and the status is taken as sent, not as
// drawnStatus maps it. The symbol is compared loosely through sameSymbol.
bool matchesConfirmationFilter(const QJsonObject &row, const ConfirmationFilterValues &filter)
{
    if (filter.direction != kAll && rowValueText(row.value(u"direction"_s)) != filter.direction)
        return false;
    if (filter.status != kAll && rowValueText(row.value(u"status"_s)) != filter.status)
        return false;
    return filter.symbol == kAll || sameSymbol(rowValueText(row.value(u"symbol"_s)), filter.symbol);
}

QList<int> visibleConfirmationRows(const QList<QJsonObject> &rows, const ConfirmationFilterValues &filter)
{
    QList<int> order;
    order.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        if (matchesConfirmationFilter(rows[i], filter))
            order.append(i);
    }
    if (filter.sort == MarketConfirmationSort::strongest) {
        // Sized for all rows, because the comparator looks scores up by row index; only the rows
        // that passed are filled in.
        QList<double> scores(rows.size());
        for (const int i : order)
            scores[i] = numberOf(rows[i].value(u"confluence_score"_s));
        // Highest score first. The stable sort keeps rows of equal score in the order of the
        // answer.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
        return order;
    }
    const bool newest = filter.sort == MarketConfirmationSort::newest;
    const QString key = newest ? u"source_latest_at"_s : u"symbol"_s;
    QList<QString> texts(rows.size());
    for (const int i : order)
        texts[i] = rowValueText(rows[i].value(key));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Times are compared as text, which follows time only while they share one sortable
        // format. A row without a time has an empty text and comes last under newest.
        return newest ? texts[b] < texts[a] : texts[a] < texts[b];
    });
    return order;
}

QStringList confirmationSymbolChoices(const QList<QJsonObject> &rows)
{
    QStringList symbols;
    QSet<QString> seen;
    for (const QJsonObject &row : rows) {
        const QString symbol = rowValueText(row.value(u"symbol"_s));
        // Spellings count as different here, so "BTC" and "BTCUSDT" are both kept.
        if (symbol.isEmpty() || seen.contains(symbol))
            continue;
        seen.insert(symbol);
        symbols.append(symbol);
    }
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const QString &a, const QString &b) { return displaySymbol(a) < displaySymbol(b); });
    return symbols;
}

QStringList listedConfirmationSymbols(const QList<QJsonObject> &rows, const QString &selectedSymbol)
{
    QStringList listed = confirmationSymbolChoices(rows);
    // Keeps a selection listed when the loaded rows no longer contain its symbol.
    if (selectedSymbol != kAll
        && std::none_of(listed.begin(), listed.end(), [&](const QString &s) { return sameSymbol(s, selectedSymbol); }))
        listed.append(selectedSymbol);
    return listed;
}

QString currentSymbolValue(const QStringList &listed, const QString &selectedSymbol)
{
    if (selectedSymbol == kAll)
        return kAll;
    for (const QString &symbol : listed) {
        // Returns the list's own spelling: with "BTC" selected and "BTC/USDT" listed, the result
        // is "BTC/USDT".
        if (sameSymbol(symbol, selectedSymbol))
            return symbol;
    }
    return selectedSymbol;
}

QList<QJsonObject> rowsForSelectedSymbol(const QList<QJsonObject> &rows, const QString &selectedSymbol)
{
    if (selectedSymbol == kAll)
        return rows;
    QList<QJsonObject> mine;
    for (const QJsonObject &row : rows) {
        if (sameSymbol(rowValueText(row.value(u"symbol"_s)), selectedSymbol))
            mine.append(row);
    }
    return mine;
}

QColor confirmedColor(const MarketColors &colors)
{
    // The market colour setting decides between the teal and the red, so this colour is not fixed
    // like the other statuses.
    return colors.risingColor(QColor(0x00, 0x96, 0x88), QColor(0xF4, 0x43, 0x36));
}

QColor marketConfirmationStatusColor(const QString &code, const MarketColors &colors)
{
    if (code == u"CONFIRMED")
        return confirmedColor(colors);
    if (code == u"DEVELOPING")
        return QColor(0x21, 0x96, 0xF3);
    if (code == u"WATCH")
        return QColor(0xFF, 0x8F, 0x00);
    if (code == u"CONFLICTED")
        return QColor(0xFF, 0x57, 0x22);
    if (code == u"MIXED")
        return QColor(0x9C, 0x27, 0xB0);
    if (code == u"STALE")
        return QColor(0x60, 0x7D, 0x8B);
    // Reached only by codes outside the six; statusChip maps those to MIXED beforehand.
    return QColor(0x9E, 0x9E, 0x9E);
}

} // namespace vantorel
