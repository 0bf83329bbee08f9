/*
 * Turns the loosely typed JSON rows of an answer into typed cards grouped by symbol.
 * confluenceRows() picks the rows that pass the coin filter, and confluenceGroups() takes such
 * rows, keeps those of the chosen direction and reads their fields with fallbacks. The functions
 * hold no state between calls apart from the constant list of directions.
 */
#include "panels/scanner/intelligence/confluence/confluence_model.h"

#include <cmath>

#include <QHash>

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/value_readers.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
std::optional<QString> textOf(const QJsonValue &value)
{
    // Only a missing or null value gives none; an empty string is still a value, so callers do not
    // apply their fallback to it.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return stringifyValue(value.toVariant());
}
} // namespace

QString ConfluenceCard::key() const
{
    return u"scanner-confluence-card:"_s + symbol + u':' + timeframe.value_or(QString());
}

QString ConfluenceCard::confidenceText() const
{
    if (!std::isfinite(confidence))
        return u"—"_s;
    return QString::number(std::llround(confidence));
}

const QList<QString> &confluenceDirections()
{
    static const QList<QString> directions{u"ALL"_s, u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s};
    return directions;
}

QString confluenceDirectionOf(const QJsonObject &row)
{
    // Upper case lets a row that says "bullish" pass the exact comparison with the chosen
    // direction.
    return textOf(row.value(u"direction")).value_or(u"NEUTRAL"_s).toUpper();
}

QList<QJsonObject> confluenceRows(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter)
{
    QList<QJsonObject> rows;
    if (!data)
        return rows;
    for (const QJsonObject &row : rowsOf(data->value(u"confluence"))) {
        if (matchesSymbolFilter(rotationSymbolFilter, row))
            rows.append(row);
    }
    return rows;
}

QList<ConfluenceGroup> confluenceGroups(const QList<QJsonObject> &rows, const QString &direction,
                                        const std::optional<QString> &panelSymbol)
{
    QList<ConfluenceGroup> groups;
    QHash<QString, qsizetype> indexOf;
    const bool all = direction == u"ALL";
    for (const QJsonObject &row : rows) {
        ConfluenceCard card;
        card.direction = confluenceDirectionOf(row);
        if (!all && card.direction != direction)
            continue;
        card.symbol = textOf(row.value(u"symbol")).value_or(panelSymbol.value_or(QString()));
        card.timeframe = textOf(row.value(u"timeframe"));
        card.confidence = asDoubleOrZero(row.value(u"confidence").toVariant());
        card.early = toIntLoose(row.value(u"early_warning").toVariant());
        card.breakout = toIntLoose(row.value(u"breakout").toVariant());
        // The hash keeps positions, not references, because appending may move the groups. Rows
        // for A, B, A give A at 0 with two cards and B at 1; a group is made only for a row that
        // passed, so none is empty.
        auto found = indexOf.constFind(card.symbol);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(card.symbol, groups.size());
            groups.append({card.symbol, {}});
        }
        groups[*found].cards.append(std::move(card));
    }
    return groups;
}

} // namespace vantorel
