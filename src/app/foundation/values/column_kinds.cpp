/*
 * Classifies column keys by their lower-cased text; the two tests are independent, so "pnl_pct"
 * passes both and a caller must decide which one to ask first.
 */
#include "foundation/values/column_kinds.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {

bool isPercentColumn(const QString &columnKey)
{
    return columnKey.toLower().endsWith(u"_pct"_s);
}

bool isPriceLikeColumn(const QString &columnKey)
{
    static const QStringList priceKeys{u"sl"_s, u"tp"_s, u"tp2"_s, u"tp3"_s, u"trailing_sl"_s, u"avg_win"_s, u"avg_loss"_s};
    const QString key = columnKey.toLower();
    return key.contains(u"price"_s) || key.contains(u"pnl"_s) || priceKeys.contains(key);
}

} // namespace vantorel
