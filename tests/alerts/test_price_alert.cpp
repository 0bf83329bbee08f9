/*
 * Checks how JSON from the backend becomes PriceAlert values: which odd members get a default, and
 * which make the read throw GeneralFailure. The field tests start from one complete record and
 * change or remove a single member, so a failing row points straight at that member. fieldOf turns
 * the member under test into a QVariant, which lets one slot compare fields of different types.
 * The list and limit tests start from raw JSON text, because there the shape of the whole answer
 * matters.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "alerts/price_alert.h"
#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// An alert as the backend sends it; rows change single members of it.
QJsonObject fullAlert()
{
    return QJsonObject{{u"id"_s, 41},
                       {u"symbol"_s, u"BTC"_s},
                       {u"direction"_s, u"UP"_s},
                       {u"target_price"_s, 65000.5},
                       {u"frequency"_s, u"EVERY_TIME"_s},
                       {u"enabled"_s, true},
                       {u"armed"_s, true},
                       {u"trigger_count"_s, 3},
                       {u"last_triggered_at"_s, u"2026-03-01T08:30:00.250Z"_s},
                       {u"last_triggered_price"_s, 65001.25}};
}

// Undefined in changes removes the member.
QJsonObject changed(const QJsonObject &changes)
{
    // Works on a fresh copy, so members not named in changes keep their good values and rows
    // cannot affect each other.
    QJsonObject json = fullAlert();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined())
            json.remove(it.key());
        else
            json.insert(it.key(), it.value());
    }
    return json;
}

// Gives a record in which the member is absent. JSON tells that apart from a member that is null,
// so the two cases have rows of their own.
QJsonObject without(const QString &key)
{
    QJsonObject json = fullAlert();
    json.remove(key);
    return json;
}

// Looks up one member by name. Optional members that are unset come back as an invalid QVariant,
// which is what rows expecting QVariant() compare with.
QVariant fieldOf(const PriceAlert &alert, const QString &field)
{
    if (field == u"id")
        return alert.id();
    if (field == u"symbol")
        return alert.symbol();
    if (field == u"isUp")
        return alert.isUp();
    if (field == u"targetPrice")
        return alert.targetPrice();
    // The frequency is compared through its text form, so a failing row prints a readable name.
    if (field == u"frequency")
        return priceAlertFrequencyText(alert.frequency());
    if (field == u"enabled")
        return alert.enabled();
    if (field == u"armed")
        return alert.armed();
    if (field == u"triggerCount")
        return alert.triggerCount();
    // The time is brought to UTC and written with milliseconds, so stamps sent with different
    // offsets can be compared as text.
    if (field == u"lastTriggeredAt")
        return alert.lastTriggeredAt() ? QVariant(alert.lastTriggeredAt()->toUTC().toString(Qt::ISODateWithMs)) : QVariant();
    if (field == u"lastTriggeredPrice")
        return alert.lastTriggeredPrice() ? QVariant(*alert.lastTriggeredPrice()) : QVariant();
    // No row expects this text, so a misspelt field name makes its row fail instead of passing
    // unnoticed.
    return u"unknown field"_s;
}

// Keeps the order of the list, so comparing ids checks the order as well as the content.
QList<qint64> idsOf(const QList<PriceAlert> &alerts)
{
    QList<qint64> ids;
    for (const PriceAlert &alert : alerts)
        ids.append(alert.id());
    return ids;
}

// Text that is not valid JSON, or not an object, gives an empty object here. A typo in a test
// literal would therefore look like an answer with all its members missing.
QJsonObject parsed(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace
// Declared at global scope, as the macro requires, for the frequency column in
// frequencyTexts_data().
Q_DECLARE_METATYPE(vantorel::PriceAlertFrequency)

// Reading the backend's alert records and list answers.
class PriceAlertTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFields_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("id") << fullAlert() << u"id"_s << QVariant(qint64(41));
        // A fraction is cut, not rounded: 7.9 gives 7. The same holds for the trigger count below,
        // where 2.9 gives 2.
        QTest::newRow("id with a fraction is truncated") << changed({{u"id"_s, 7.9}}) << u"id"_s << QVariant(qint64(7));
        QTest::newRow("symbol as sent") << changed({{u"symbol"_s, u"btc/usdt"_s}}) << u"symbol"_s
                                        << QVariant(u"btc/usdt"_s);
        QTest::newRow("UP") << fullAlert() << u"isUp"_s << QVariant(true);
        // The direction is matched exactly. Whatever is not "UP", a missing direction included,
        // reads as not up and does not fail the record.
        QTest::newRow("up in lower case") << changed({{u"direction"_s, u"up"_s}}) << u"isUp"_s << QVariant(false);
        QTest::newRow("Up in mixed case") << changed({{u"direction"_s, u"Up"_s}}) << u"isUp"_s << QVariant(false);
        QTest::newRow("DOWN") << changed({{u"direction"_s, u"DOWN"_s}}) << u"isUp"_s << QVariant(false);
        QTest::newRow("no direction") << without(u"direction"_s) << u"isUp"_s << QVariant(false);
        // The target price is held as text: a number is written out, here as "123.45".
        QTest::newRow("target number 123.45") << changed({{u"target_price"_s, 123.45}}) << u"targetPrice"_s
                                              << QVariant(u"123.45"_s);
        // A text passes through untouched, with its comma and its last zero, so it is not parsed
        // as a number on the way.
        QTest::newRow("target text kept as written") << changed({{u"target_price"_s, u"65,000.50"_s}})
                                                     << u"targetPrice"_s << QVariant(u"65,000.50"_s);
        // A missing target becomes the four-letter text "null", not an empty text and not a
        // failure.
        QTest::newRow("missing target gives null") << without(u"target_price"_s) << u"targetPrice"_s
                                                   << QVariant(u"null"_s);
        QTest::newRow("ONCE") << changed({{u"frequency"_s, u"ONCE"_s}}) << u"frequency"_s
                              << QVariant(u"PriceAlertFrequency.once"_s);
        QTest::newRow("DAILY") << changed({{u"frequency"_s, u"DAILY"_s}}) << u"frequency"_s
                               << QVariant(u"PriceAlertFrequency.daily"_s);
        QTest::newRow("EVERY_TIME") << fullAlert() << u"frequency"_s << QVariant(u"PriceAlertFrequency.everyTime"_s);
        // An unknown, wrongly cased, empty or missing frequency falls back to once, so a value the
        // reader does not know does not cost the whole record.
        QTest::newRow("WEEKLY gives once") << changed({{u"frequency"_s, u"WEEKLY"_s}}) << u"frequency"_s
                                           << QVariant(u"PriceAlertFrequency.once"_s);
        QTest::newRow("lower-case daily gives once") << changed({{u"frequency"_s, u"daily"_s}}) << u"frequency"_s
                                                     << QVariant(u"PriceAlertFrequency.once"_s);
        QTest::newRow("empty frequency gives once") << changed({{u"frequency"_s, u""_s}}) << u"frequency"_s
                                                    << QVariant(u"PriceAlertFrequency.once"_s);
        QTest::newRow("no frequency gives once") << without(u"frequency"_s) << u"frequency"_s
                                                 << QVariant(u"PriceAlertFrequency.once"_s);
        QTest::newRow("enabled true") << fullAlert() << u"enabled"_s << QVariant(true);
        // The flags take a JSON true and nothing that merely looks like it: the text "true" and
        // the number 1 both read as false.
        QTest::newRow("enabled as a text is false") << changed({{u"enabled"_s, u"true"_s}}) << u"enabled"_s
                                                    << QVariant(false);
        QTest::newRow("enabled as 1 is false") << changed({{u"enabled"_s, 1}}) << u"enabled"_s << QVariant(false);
        QTest::newRow("armed missing is false") << without(u"armed"_s) << u"armed"_s << QVariant(false);
        QTest::newRow("trigger count") << fullAlert() << u"triggerCount"_s << QVariant(qint64(3));
        QTest::newRow("trigger count truncated") << changed({{u"trigger_count"_s, 2.9}}) << u"triggerCount"_s
                                                 << QVariant(qint64(2));
        // Null and missing both count as 0, whereas a value of the wrong type throws; see
        // failsRead_data().
        QTest::newRow("trigger count null") << changed({{u"trigger_count"_s, QJsonValue::Null}}) << u"triggerCount"_s
                                            << QVariant(qint64(0));
        QTest::newRow("trigger count missing") << without(u"trigger_count"_s) << u"triggerCount"_s
                                               << QVariant(qint64(0));
        QTest::newRow("fired at") << fullAlert() << u"lastTriggeredAt"_s << QVariant(u"2026-03-01T08:30:00.250Z"_s);
        // 16:30 at +08:00 is 08:30 UTC. The stamp has no milliseconds, and fieldOf writes them as
        // .000.
        QTest::newRow("fired at with an offset") << changed({{u"last_triggered_at"_s, u"2026-03-01T16:30:00+08:00"_s}})
                                                 << u"lastTriggeredAt"_s << QVariant(u"2026-03-01T08:30:00.000Z"_s);
        // A time that cannot be parsed leaves the field unset and the rest of the record still
        // reads.
        QTest::newRow("fired at unparsable") << changed({{u"last_triggered_at"_s, u"yesterday"_s}})
                                             << u"lastTriggeredAt"_s << QVariant();
        QTest::newRow("fired at null") << changed({{u"last_triggered_at"_s, QJsonValue::Null}})
                                       << u"lastTriggeredAt"_s << QVariant();
        QTest::newRow("fired at missing") << without(u"last_triggered_at"_s) << u"lastTriggeredAt"_s << QVariant();
        QTest::newRow("fired price") << fullAlert() << u"lastTriggeredPrice"_s << QVariant(65001.25);
        // The fired price may come as a number or as numeric text, and unlike the target price it
        // ends up as a number. Text that is not numeric leaves it unset.
        QTest::newRow("fired price as text") << changed({{u"last_triggered_price"_s, u"0.000123"_s}})
                                             << u"lastTriggeredPrice"_s << QVariant(0.000123);
        QTest::newRow("fired price unparsable") << changed({{u"last_triggered_price"_s, u"n/a"_s}})
                                                << u"lastTriggeredPrice"_s << QVariant();
        QTest::newRow("fired price null") << changed({{u"last_triggered_price"_s, QJsonValue::Null}})
                                          << u"lastTriggeredPrice"_s << QVariant();
    }

    void readsFields()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // fromJson reads the whole record before one field is picked out, so a bad id or trigger
        // count would throw here whichever field the row is about.
        QCOMPARE(fieldOf(PriceAlert::fromJson(json), field), expected);
    }

    // The id has no default: missing, null or of another type, it fails the record. The trigger
    // count fails on a text, a boolean or a list, although null and missing are fine for it.
    void failsRead_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("no id") << without(u"id"_s);
        QTest::newRow("id as text") << changed({{u"id"_s, u"41"_s}});
        QTest::newRow("id null") << changed({{u"id"_s, QJsonValue::Null}});
        QTest::newRow("id true") << changed({{u"id"_s, true}});
        QTest::newRow("trigger count as text") << changed({{u"trigger_count"_s, u"3"_s}});
        QTest::newRow("trigger count true") << changed({{u"trigger_count"_s, true}});
        QTest::newRow("trigger count a list") << changed({{u"trigger_count"_s, QJsonArray{1}}});
    }

    void failsRead()
    {
        QFETCH(QJsonObject, json);
        // The exception must be a GeneralFailure or derived from it; another type fails the test
        // just as no exception does.
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, PriceAlert::fromJson(json));
    }

    void frequencyTexts_data()
    {
        QTest::addColumn<PriceAlertFrequency>("frequency");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("text");
        QTest::newRow("once") << PriceAlertFrequency::once << u"ONCE"_s << u"PriceAlertFrequency.once"_s;
        QTest::newRow("daily") << PriceAlertFrequency::daily << u"DAILY"_s << u"PriceAlertFrequency.daily"_s;
        QTest::newRow("every time") << PriceAlertFrequency::everyTime << u"EVERY_TIME"_s
                                    << u"PriceAlertFrequency.everyTime"_s;
    }

    void frequencyTexts()
    {
        QFETCH(PriceAlertFrequency, frequency);
        QFETCH(QString, wire);
        QFETCH(QString, text);
        // The wire text has to survive both directions: what is written for a value must read back
        // as that same value. The dotted text is a separate form and is checked one way.
        QCOMPARE(priceAlertFrequencyWireText(frequency), wire);
        QCOMPARE(priceAlertFrequencyFromWireText(wire), frequency);
        QCOMPARE(priceAlertFrequencyText(frequency), text);
    }

    void readsList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<qint64>>("ids");
        // The ids are neither ascending nor descending, so any sorting by id would show. An id
        // alone is enough for an alert to read, as the other members may be missing.
        QTest::newRow("in the backend's order") << QByteArray(R"({"alerts":[{"id":9},{"id":2},{"id":5}]})")
                                                << QList<qint64>{9, 2, 5};
        // Entries that are not objects are passed over, null and the nested list included; the
        // alert with id 4 inside that list is not looked for.
        QTest::newRow("strings and numbers skipped")
            << QByteArray(R"({"alerts":["x",{"id":1},3,null,[{"id":4}],{"id":2}]})") << QList<qint64>{1, 2};
        QTest::newRow("empty list") << QByteArray(R"({"alerts":[]})") << QList<qint64>{};
    }

    void readsList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(idsOf(readPriceAlertList(parsed(answer))), ids);
    }

    // An answer of the wrong shape is no list at all, so the service keeps the one it holds.
    void listOfTheWrongShapeFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // An object that fails to read fails the whole list, even with a good alert before it.
        // That differs from entries that are not objects, which are skipped.
        QTest::newRow("an alert that does not read") << QByteArray(R"({"alerts":[{"id":1},{"symbol":"BTC"}]})");
        QTest::newRow("alerts missing") << QByteArray(R"({"limit_per_symbol":10})");
        QTest::newRow("alerts an object") << QByteArray(R"({"alerts":{"id":1}})");
        // A text that holds something like a list is still a text; it is not parsed a second time.
        QTest::newRow("alerts a text") << QByteArray(R"({"alerts":"[{'id':1}]"})");
        QTest::newRow("alerts null") << QByteArray(R"({"alerts":null})");
    }

    void listOfTheWrongShapeFails()
    {
        QFETCH(QByteArray, answer);
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, readPriceAlertList(parsed(answer)));
    }

    // The current limit matters in the last rows alone: a missing or null member resets it to 10,
    // while a value of the wrong type leaves it as it was. Starting from 4 or 7, never 10, tells a
    // reset from a kept value.
    void readsLimit_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("a number") << QByteArray(R"({"limit_per_symbol":25})") << 10 << 25;
        QTest::newRow("truncated") << QByteArray(R"({"limit_per_symbol":12.9})") << 10 << 12;
        // Zero is a real limit and is taken as sent, not treated as missing.
        QTest::newRow("zero") << QByteArray(R"({"limit_per_symbol":0})") << 10 << 0;
        QTest::newRow("missing gives 10") << QByteArray(R"({"alerts":[]})") << 4 << 10;
        QTest::newRow("null gives 10") << QByteArray(R"({"limit_per_symbol":null})") << 4 << 10;
        // Numeric text is not converted here: "20" leaves the limit at 7.
        QTest::newRow("a text keeps the limit") << QByteArray(R"({"limit_per_symbol":"20"})") << 7 << 7;
        QTest::newRow("a boolean keeps the limit") << QByteArray(R"({"limit_per_symbol":true})") << 7 << 7;
        QTest::newRow("a list keeps the limit") << QByteArray(R"({"limit_per_symbol":[20]})") << 7 << 7;
    }

    void readsLimit()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(readLimitPerSymbol(parsed(answer), current), expected);
    }
};

// Reading JSON needs no window, so this runs on a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(PriceAlertTest)
#include "test_price_alert.moc"
