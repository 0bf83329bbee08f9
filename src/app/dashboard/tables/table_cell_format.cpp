/*
 * Holds the rules that turn a table's JSON values into text, sort order, row tint and premium
 * status. Cell text passes through two stages: a plain format chosen by column, then a label in
 * the user's language that may replace it. The functions keep no state, so callers hand in the
 * table, theme and language each time.
 */
#include "dashboard/tables/table_cell_format.h"

#include "foundation/settings/market_colors.h"
#include "foundation/values/column_kinds.h"
#include "foundation/values/number_text.h"
#include "foundation/values/trade_number_format.h"
#include "foundation/values/value_text.h"
#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString formatTableCellValue(const QString &column, const QVariant &value)
{
    if (isPriceLikeColumn(column))
        return formatTradeNumber(value);
    if (isPercentColumn(column))
        return formatNumberOrDash(value);
    // Reached by columns that are neither price-like nor percent; a column that counts as both is
    // treated as a price.
    const QString text = valueText(value);
    if (decimalTextPattern().match(text).hasMatch())
        return trimTrailingZeros(text);
    return text;
}

int compareTableValues(const QJsonValue &a, const QJsonValue &b, bool ascending)
{
    const bool aMissing = a.isUndefined() || a.isNull();
    const bool bMissing = b.isUndefined() || b.isNull();
    if (aMissing && bMissing)
        return 0;
    // A missing a counts as larger when ascending and as smaller when descending.
    if (aMissing)
        return ascending ? 1 : -1;
    if (bMissing)
        return ascending ? -1 : 1;
    int order = 0;
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        // Also taken when just one side is a number. Text compares character by character, so "10"
        // sorts before "9".
        order = valueText(a.toVariant()).compare(valueText(b.toVariant()));
    }
    return ascending ? order : -order;
}

QString tableCellText(const AppLocalizations &language, const QString &table, const QString &column,
                      const QJsonValue &value)
{
    const QVariant raw = value.toVariant();
    // The formatted text is worked out first and passed along as the fallback, for values that
    // have no label.
    return localizeColumnValue(language, column, raw, formatTableCellValue(column, raw), table);
}

std::optional<QColor> regimeRowTint(const QString &table, const QJsonValue &row, bool darkTheme,
                                    const MarketColors &colors)
{
    if (table != u"strategy_trades"_s || !row.isObject())
        return std::nullopt;
    const QJsonValue regime = row.toObject().value(u"market_regime"_s);
    if (regime.isUndefined() || regime.isNull())
        return std::nullopt;
    // Upper-casing lets "ranging" match as well; a regime that is not text ends up without a tint.
    const QString r = regime.toVariant().toString().toUpper();
    if (r == u"RANGING"_s)
        return darkTheme ? QColor(92, 79, 18) : QColor(254, 248, 127);
    if (r == u"HIGH_VOLATILITY"_s) {
        const QColor green = darkTheme ? QColor(31, 74, 44) : QColor(205, 239, 210);
        const QColor red = darkTheme ? QColor(90, 37, 48) : QColor(255, 206, 206);
        // The market colour setting picks between the two, so the tint follows the user's meaning
        // of green and red.
        return colors.fallingColor(green, red);
    }
    return std::nullopt;
}

bool isPremiumTrade(const QJsonObject &trade)
{
    // A key that is absent reads as undefined, one stored as null reads as null, and both count.
    // An empty string does not.
    const QJsonValue time = trade.value(u"signal_candle_time"_s);
    return time.isUndefined() || time.isNull();
}

} // namespace vantorel
