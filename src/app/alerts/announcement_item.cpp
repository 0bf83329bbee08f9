/*
 * Reads announcement objects as they come in a JSON answer: announcementRows takes the rows out,
 * and the other functions derive a row's kind, identity, pair and time from its fields. They keep
 * no state between calls apart from a constant code list, and they accept missing or null fields.
 */
#include "alerts/announcement_item.h"

#include <QJsonValue>

#include "alerts/stringify_value.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Makes a missing or null field an empty text, so callers can test for emptiness instead of
// meeting the word "null".
QString textOf(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() ? QString() : stringifyValue(value.toVariant());
}
} // namespace

// The prefix must match exactly, including case, and the key is not trimmed: a leading blank makes
// the item plain.
AnnouncementKind announcementKind(const QJsonObject &item)
{
    const QString key = textOf(item.value(u"alert_key"_s));
    if (key.startsWith(u"market-collapse:"_s))
        return AnnouncementKind::marketCollapse;
    if (key.startsWith(u"strategy-mega:"_s))
        return AnnouncementKind::strategyMega;
    if (key.startsWith(u"registration-review:"_s))
        return AnnouncementKind::registrationReview;
    if (key.startsWith(u"early-signal:"_s))
        return AnnouncementKind::earlySignal;
    if (key.startsWith(u"manual-trade:"_s))
        return AnnouncementKind::manualTrade;
    if (key.startsWith(u"donation-review:"_s))
        return AnnouncementKind::donationReview;
    return AnnouncementKind::plain;
}

bool isAnnouncementLink(AnnouncementKind kind)
{
    return kind == AnnouncementKind::marketCollapse || kind == AnnouncementKind::strategyMega
           || kind == AnnouncementKind::registrationReview || kind == AnnouncementKind::earlySignal;
}

QString announcementKey(const QJsonObject &item)
{
    // A null key counts as no key, so such items are told apart by id and timestamp, as in
    // "a7:2026-03-04 05:06:07". This calls stringifyValue directly rather than textOf so that a
    // missing part still shows in the key.
    if (item.contains(u"alert_key"_s) && !item.value(u"alert_key"_s).isNull())
        return stringifyValue(item.value(u"alert_key"_s).toVariant());
    return stringifyValue(item.value(u"id"_s).toVariant()) + u':' + stringifyValue(item.value(u"timestamp"_s).toVariant());
}

bool hasAnnouncementText(const QJsonObject &item)
{
    return !textOf(item.value(u"message"_s)).trimmed().isEmpty()
           || !textOf(item.value(u"message_code"_s)).trimmed().isEmpty();
}

QString tickerPairText(const QJsonObject &item)
{
    const QString symbol = textOf(item.value(u"symbol"_s)).trimmed();
    // The empty case returns early, or a missing symbol would come out as a bare "/USDT". "BTC"
    // becomes "BTC/USDT", while "ETH/BTC" stays as it is.
    if (symbol.isEmpty() || symbol.contains(u'/'))
        return symbol;
    return symbol + u"/USDT"_s;
}

bool isMacdOrPriceOiAlert(const QJsonObject &item)
{
    static const QStringList codes{u"macd_profile_alignment"_s, u"macd_crossover"_s, u"macd_direction_change"_s,
                                   u"macd_exit_long"_s,         u"macd_exit_short"_s, u"price_oi_extreme"_s,
                                   u"price_oi_mtf_alignment"_s, u"price_oi_position_build"_s,
                                   u"price_oi_squeeze_liquidation"_s};
    return codes.contains(textOf(item.value(u"message_code"_s)).trimmed());
}

QString shortAlertTimestamp(const QJsonObject &item, bool fullTimestamp)
{
    const QString text = textOf(item.value(u"timestamp"_s)).trimmed();
    // Sixteen characters are what mid(5, 11) needs to give a full eleven, which also keeps index 5
    // below in range. "2026-03-04T05:06:07" is cut to "03-04T05:06" and then shown as "03-04
    // 05:06".
    if (fullTimestamp || text.size() < 16)
        return text;
    // An ISO time ("2026-03-04T05:06:07") reads as the spaced one does.
    QString shortText = text.mid(5, 11);
    if (shortText.at(5) == u'T')
        shortText[5] = u' ';
    return shortText;
}

QList<QJsonObject> announcementRows(const QJsonObject &answer)
{
    QList<QJsonObject> rows;
    const QJsonValue data = answer.value(u"data"_s);
    if (!data.isArray())
        return rows;
    for (const QJsonValue &row : data.toArray()) {
        // Members that are not objects are skipped and the rest keep their order.
        if (row.isObject())
            rows.append(row.toObject());
    }
    return rows;
}

} // namespace vantorel
