/*
 * Turns raw JSON cell values into display text and ranks two cells for sorting. Formatting goes by
 * column name first and by the look of the text second, while sorting works on the raw values, so
 * rounding never affects the order.
 */
#include "dashboard/table_cell_format.h"

#include "foundation/values/column_kinds.h"
#include "foundation/values/number_text.h"
#include "foundation/values/trade_number_format.h"
#include "foundation/values/value_text.h"

namespace vantorel {

QString formatTableCellValue(const QString &column, const QVariant &value)
{
    if (isPriceLikeColumn(column))
        return formatTradeNumber(value);
    if (isPercentColumn(column))
        return formatNumberOrDash(value);
    const QString text = valueText(value);
    // Trimming is limited to text the pattern accepts, so other text that ends in 0 stays whole.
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
    // Returned as is, since the sign flip at the end would otherwise apply to it twice.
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
        order = valueText(a.toVariant()).compare(valueText(b.toVariant()));
    }
    return ascending ? order : -order;
}

} // namespace vantorel
