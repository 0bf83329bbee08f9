/*
 * Turns two JSON lists of an answer into typed, immutable row vectors for the replay chart. Both
 * readers hand listOf a lambda that builds one row from one object; listOf does the walking, the
 * skipping and the sharing. Numbers and texts that are missing stay distinguishable from present
 * ones wherever the row keeps an optional.
 */
#include "panels/scanner/painters/replay_chart_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "foundation/values/date_parsing.h"
#include "foundation/values/value_text.h"
#include "panels/scanner/painters/chart_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// A missing key (undefined) and a JSON null both give none, while "" stays a present, empty text.
// Other kinds, such as numbers, go through valueText.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    return valueText(value.toVariant());
}

// The result is never a null pointer: toArray turns anything but an array into an empty one, so
// callers get an empty vector instead.
template<typename Row, typename Read>
std::shared_ptr<const std::vector<Row>> listOf(const QJsonValue &list, Read read)
{
    auto rows = std::make_shared<std::vector<Row>>();
    const QJsonArray array = list.toArray();
    rows->reserve(std::size_t(array.size()));
    for (const QJsonValue &item : array) {
        if (item.isObject())
            rows->push_back(read(item.toObject()));
    }
    return rows;
}

} // namespace

ReplayRows replayRowsOf(const QJsonValue &list)
{
    return listOf<ReplayRow>(list, [](const QJsonObject &map) {
        ReplayRow row;
        row.price = parseChartNumber(map.value(u"price"_s));
        row.supportLevel = parseChartNumber(map.value(u"support_level"_s));
        row.resistanceLevel = parseChartNumber(map.value(u"resistance_level"_s));
        row.confidenceScore = parseChartNumber(map.value(u"confidence_score"_s));
        row.breakoutStatus = textOf(map.value(u"breakout_status"_s));
        row.breakoutDirection = textOf(map.value(u"breakout_direction"_s));
        row.earlyWarningDirection = textOf(map.value(u"early_warning_direction"_s));
        row.timestamp = textOf(map.value(u"timestamp"_s)).value_or(QString());
        return row;
    });
}

TradeOutcomeRows tradeOutcomeRowsOf(const QJsonValue &list)
{
    return listOf<TradeOutcomeRow>(list, [](const QJsonObject &map) {
        TradeOutcomeRow row;
        // A row without an entry time is still kept, with entryTime none.
        if (const std::optional<QString> time = textOf(map.value(u"entry_time"_s)))
            row.entryTime = tryParseDateTime(*time);
        row.entryPrice = parseChartNumber(map.value(u"entry_price"_s));
        row.direction = textOf(map.value(u"direction"_s)).value_or(QString());
        return row;
    });
}

// The separators keep the members apart: "A", none, "B" gives "A||B", while "A", "B", none gives
// "A|B|".
QString breakoutMarkerKey(const ReplayRow &row)
{
    return row.breakoutStatus.value_or(QString()) + u'|' + row.breakoutDirection.value_or(QString()) + u'|'
           + row.earlyWarningDirection.value_or(QString());
}

} // namespace vantorel
