/*
 * Works out what the screen shows from the filter fields and the last answer: number and age
 * texts, labels, colours, the episode rows and the choices of each filter. No state is kept
 * between calls. breakoutFilterChoices takes its lists from the answer, or built-in ones where the
 * answer has none, and picks the value to show. Fields are only read, so a filter can show a
 * fallback while a load still sends the state's own value.
 */
#include "panels/scanner/lifecycle/breakout_feed_rules.h"

#include <algorithm>

#include <QJsonArray>

#include "foundation/settings/market_colors.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_text.h"
#include "foundation/values/value_readers.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/lifecycle/breakout_feed_state.h"
#include "panels/scanner/lifecycle/breakout_feed_texts.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
// Used when the answer brings no timeframe list. The order counts: the first entry is also what an
// unlisted timeframe is shown as.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
const QStringList kDirections{u"ALL"_s, u"LONG"_s, u"SHORT"_s};
const QStringList kStates{u"ALL"_s,    u"FRESH"_s,    u"HOLDING"_s, u"RETESTING"_s, u"EXTENDED"_s,
                          u"FAILED"_s, u"REVERSED"_s, u"EXPIRED"_s, u"PENDING"_s};
const QList<int> kWindows{6, 24, 72};

bool missing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QStringList listOr(const QJsonObject &answer, const QString &key, const QStringList &builtIn)
{
    const QStringList list = textListOf(answer.value(key));
    return list.isEmpty() ? builtIn : list;
}

BreakoutChoice choiceOf(QStringList choices, const QString &value, const QString &fallback)
{
    // Picked before the list is moved out; the other way round, contains would search an emptied
    // list.
    const QString shown = choices.contains(value) ? value : fallback;
    return {std::move(choices), shown};
}
} // namespace

QString stringValue(const QJsonValue &value)
{
    return valueText(QVariant(value));
}

QString formatDecimalOrDash(const QJsonValue &value, int decimals)
{
    if (missing(value))
        return u"—"_s;
    return formatFixed(asDoubleOrZero(value.toVariant()), decimals);
}

QString formatPlusPercent(const QJsonValue &value)
{
    // The sign is tested on the unrounded number, so 0.001 still gets its plus: +0.00%. A missing
    // value gets no dash here, unlike in formatDecimalOrDash.
    const double number = asDoubleOrZero(value.toVariant());
    return (number > 0 ? u"+"_s : QString()) + formatFixed(number, 2) + u'%';
}

QString formatEpisodeAge(const QJsonValue &minutes)
{
    const qint64 total = asIntOrZero(minutes.toVariant());
    if (total < 60)
        return QString::number(total) + u'm';
    // From a day up, leftover minutes are dropped: 3220 gives 3220 / 1440 = 2 days, and the
    // remaining 340 / 60 = 5 hours, so 2d 5h without the last 40 minutes.
    if (total >= 1440) {
        const qint64 hours = total % 1440 / 60;
        return QString::number(total / 1440) + u'd' + (hours ? u' ' + QString::number(hours) + u'h' : QString());
    }
    const qint64 rest = total % 60;
    return QString::number(total / 60) + u'h' + (rest ? u' ' + QString::number(rest) + u'm' : QString());
}

QString lifecycleStatusLabel(const QString &code)
{
    using namespace breakoutFeedText;
    if (code == u"FRESH"_s)
        return fresh();
    if (code == u"HOLDING"_s)
        return holding();
    if (code == u"RETESTING"_s)
        return retesting();
    if (code == u"EXTENDED"_s)
        return extended();
    if (code == u"FAILED"_s)
        return failed();
    if (code == u"REVERSED"_s)
        return reversed();
    if (code == u"EXPIRED"_s)
        return expired();
    if (code == u"PENDING"_s)
        return pending();
    return allStates();
}

// Holding and extended take their colour from MarketColors as rising, failed as falling; the other
// codes have a fixed colour. Pending has no branch and shares the last colour with unknown codes.
QColor lifecycleStatusColor(const QString &code, const MarketColors &colors)
{
    if (code == u"FRESH"_s)
        return QColor(0xFF03A9F4);
    if (code == u"HOLDING"_s)
        return colors.risingColor(QColor(0xFF4CAF50), QColor(0xFFF44336));
    if (code == u"RETESTING"_s)
        return QColor(0xFFFF8F00);
    if (code == u"EXTENDED"_s)
        return colors.risingColor(QColor(0xFF009688), QColor(0xFFE57373));
    if (code == u"FAILED"_s)
        return colors.fallingColor(QColor(0xFF4CAF50), QColor(0xFFFF5252));
    if (code == u"REVERSED"_s)
        return QColor(0xFFFF5722);
    if (code == u"EXPIRED"_s)
        return QColor(0xFF9E9E9E);
    return QColor(0xFF607D8B);
}

QColor breakoutDirectionColor(const QString &direction, const MarketColors &colors)
{
    const QColor green(0xFF4CAF50);
    const QColor red(0xFFFF5252);
    return direction == u"LONG"_s ? colors.risingColor(green, red) : colors.fallingColor(green, red);
}

QString breakoutDirectionChoiceLabel(const QString &direction)
{
    return direction == kAll ? breakoutFeedText::all() : directionLabel(AppLocalizations::current(), direction);
}

QList<QJsonObject> breakoutEpisodes(const std::optional<QJsonObject> &data)
{
    return data ? rowsOf(data->value(u"data"_s)) : QList<QJsonObject>();
}

BreakoutFilterChoices breakoutFilterChoices(const BreakoutFeedFields &fields, const QStringList &ownerSymbols)
{
    // Before the first good answer an empty object stands in, so each lookup below finds nothing
    // and the built-in lists apply.
    const QJsonObject answer = fields.data.value_or(QJsonObject());
    QStringList coins = ownerSymbols + fields.availableSymbols;
    for (const QJsonObject &episode : breakoutEpisodes(fields.data))
        coins.append(stringValue(episode.value(u"symbol"_s)));
    // Empty texts come from episodes without a coin. ALL is taken out before sorting and put back
    // in front, so it leads the list once: owner coins SOL and ALL with answer coins BTC and SOL
    // give ALL, BTC, SOL.
    coins.removeAll(QString());
    coins.removeAll(kAll);
    coins.removeDuplicates();
    std::sort(coins.begin(), coins.end());
    coins.prepend(kAll);

    BreakoutFilterChoices c;
    c.symbol = choiceOf(coins, fields.symbol, kAll);
    const QStringList timeframes = listOr(answer, u"min_timeframe_choices"_s, kTimeframes);
    // first() needs a non-empty list, which listOr ensures by falling back to the built-in one.
    c.minTimeframe = choiceOf(timeframes, fields.minTimeframe, timeframes.first());
    const QStringList directions = listOr(answer, u"direction_choices"_s, kDirections);
    c.direction = choiceOf(directions, fields.direction, directions.first());
    c.status = choiceOf(listOr(answer, u"lifecycle_status_choices"_s, kStates), fields.lifecycleStatus, kAll);
    for (const QJsonValue &entry : answer.value(u"window_choices"_s).toArray())
        c.windows.append(int(asIntOrZero(entry.toVariant())));
    if (c.windows.isEmpty())
        c.windows = kWindows;
    // A stored window of 48 is not among 6, 24 and 72, so with the built-in list 6 is shown.
    c.shownWindow = c.windows.contains(fields.windowHours) ? fields.windowHours : c.windows.first();
    return c;
}

// Reads the fields and not the shown choices, so a window of 48 reads 48h here even when the
// filter shows a fallback.
QString breakoutFilterSummary(const BreakoutFeedFields &fields)
{
    const QString coin = fields.symbol == kAll ? breakoutFeedText::all() : fields.symbol;
    return QStringList{coin, fields.minTimeframe, breakoutDirectionChoiceLabel(fields.direction),
                       lifecycleStatusLabel(fields.lifecycleStatus), QString::number(fields.windowHours) + u'h'}
        .join(u" · "_s);
}

} // namespace vantorel
