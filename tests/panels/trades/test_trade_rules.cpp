/*
 * Checks the functions behind the trade forms and the trade list: text and JSON values go in, and
 * formatted numbers, check results, row texts or request bytes come out. Most tests are tables
 * whose _data slot feeds the slot of the same name. The functions get their inputs as arguments,
 * but the language is state shared by the whole process, so it is set once at the start and put
 * back by the test that changes it. Request bodies are compared byte for byte, which makes key
 * order and left-out keys part of the expectation.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "foundation/values/trade_number_format.h"
#include "l10n/app_localizations.h"
#include "panels/trends/trade_form_rules.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Needed for the check columns of the tables; an empty optional in such a cell means the input
// passed.
Q_DECLARE_METATYPE(std::optional<TradeCheck>)

namespace {
using Check = std::optional<TradeCheck>;

// Wraps the text in brackets before parsing, because QJsonDocument takes an array or object at the
// top level and not a bare 100 or null. The quotes in the text decide the type: 100 becomes a
// number and "100" with its quotes a string. Text that doesn't parse gives an undefined value.
QJsonValue jsonValue(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}
} // namespace

// The simulated trades' rules: numbers, checks, the warning, coins, rows and request bodies.
class TestTradeRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other slots. The row texts and messages below are compared with their
    // English wording.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // Numbers are grouped and get at least two decimals and at most eight: 65432.1 is padded to
    // 65,432.10, 1.123 keeps its three, and 0.000123456789 is rounded to 0.00012346. Text is read
    // as a number even with commas or a dollar sign. What can't be read as a number turns into a
    // dash, and so does a boolean, although QVariant could convert it to 1.
    void tradeNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QVariant(65432.1) << u"65,432.10"_s;
        QTest::newRow("grouped text") << QVariant(u"1,234.5"_s) << u"1,234.50"_s;
        QTest::newRow("dollars") << QVariant(u"$1,000"_s) << u"1,000.00"_s;
        QTest::newRow("three decimals") << QVariant(1.123) << u"1.123"_s;
        QTest::newRow("eight decimals") << QVariant(0.000123456789) << u"0.00012346"_s;
        QTest::newRow("negative") << QVariant(-0.5) << u"-0.50"_s;
        QTest::newRow("null") << QVariant() << u"-"_s;
        QTest::newRow("empty") << QVariant(u""_s) << u"-"_s;
        QTest::newRow("dash") << QVariant(u"-"_s) << u"-"_s;
        QTest::newRow("word") << QVariant(u"abc"_s) << u"-"_s;
        QTest::newRow("boolean") << QVariant(true) << u"-"_s;
    }
    void tradeNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(formatTradeNumber(value), text);
    }

    // Unlike trade numbers, a live price has no grouping and loses its trailing zeros, so 1000.00
    // reads 1000. The number of decimals depends on the size: 2.345678 is rounded to four, while
    // 0.000123 below one keeps six.
    void livePrices_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 65432.10 << u"65432.1"_s;
        QTest::newRow("round thousand") << 1000.00 << u"1000"_s;
        QTest::newRow("below one") << 0.00012300 << u"0.000123"_s;
        QTest::newRow("four decimals") << 2.345678 << u"2.3457"_s;
    }
    void livePrices()
    {
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(formatLivePrice(price), text);
    }

    // The 42 seconds are written as 00, not rounded into the next minute, and no offset or Z
    // follows. The zone goes into the request body as a field of its own.
    void entryTimeHasNoSecondsOrZone()
    {
        QCOMPARE(formatEntryTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 42))), u"2026-03-05T09:07:00"_s);
    }

    // A level equal to the entry is on the wrong side. With an entry of 100, a long stop of 100 is
    // refused and 99.99 passes; a long target of 100 is refused and 100.01 passes. A short turns
    // both comparisons round.
    void sideChecks_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("target2");
        QTest::addColumn<Check>("stopCheck");
        QTest::addColumn<Check>("targetCheck");
        QTest::addColumn<Check>("target2Check");
        const Check none;
        QTest::newRow("long stop at entry") << kTradeLong << u"100"_s << u"100"_s << u"100.01"_s << u""_s
                                            << Check(TradeCheck::StopLossBelowForLong) << none << none;
        QTest::newRow("long both pass") << kTradeLong << u"100"_s << u"99.99"_s << u"100.01"_s << u""_s << none << none
                                        << none;
        QTest::newRow("long target at entry") << kTradeLong << u"100"_s << u"99.99"_s << u"100"_s << u""_s << none
                                              << Check(TradeCheck::TakeProfitAboveForLong) << none;
        // The long levels that passed above fail together here. Each level gets its own result, so
        // one refusal doesn't hide the other.
        QTest::newRow("short refuses both") << kTradeShort << u"100"_s << u"99.99"_s << u"100.01"_s << u""_s
                                            << Check(TradeCheck::StopLossAboveForShort)
                                            << Check(TradeCheck::TakeProfitBelowForShort) << none;
        QTest::newRow("short passes") << kTradeShort << u"100"_s << u"101"_s << u"99"_s << u"98"_s << none << none
                                      << none;
        // The forms take plain numbers only: 1,200 is an invalid amount here, although
        // formatTradeNumber reads grouped text.
        QTest::newRow("grouped second target") << kTradeLong << u"100"_s << u"99"_s << u"101"_s << u"1,200"_s << none
                                               << none << Check(TradeCheck::InvalidAmount);
        // An optional target that is filled in has to meet the same side rule as the first one.
        QTest::newRow("second target on the wrong side")
            << kTradeLong << u"100"_s << u"99"_s << u"101"_s << u"90"_s << none << none
            << Check(TradeCheck::TakeProfitAboveForLong);
        // With no readable entry there is nothing to compare with, so levels that would be wrong
        // for a long at any price between them pass. The entry's own check reports the problem.
        QTest::newRow("unreadable entry skips sides") << kTradeLong << u"abc"_s << u"150"_s << u"50"_s << u"40"_s
                                                      << none << none << none;
        // A lone space counts as blank. Stop and first target are then required, while the second
        // target may stay empty.
        QTest::newRow("blank levels") << kTradeLong << u"100"_s << u" "_s << u""_s << u""_s
                                      << Check(TradeCheck::Required) << Check(TradeCheck::Required) << none;
    }
    void sideChecks()
    {
        QFETCH(QString, direction);
        QFETCH(QString, entry);
        QFETCH(QString, stop);
        QFETCH(QString, target);
        QFETCH(QString, target2);
        QFETCH(Check, stopCheck);
        QFETCH(Check, targetCheck);
        QFETCH(Check, target2Check);
        QCOMPARE(validateStopLoss(direction, entry, stop), stopCheck);
        QCOMPARE(validateTakeProfit(direction, entry, target), targetCheck);
        QCOMPARE(validateOptionalTakeProfit(direction, entry, target2), target2Check);
        // The entry is checked in each row as well; abc is the one entry in the table that can't
        // be read.
        QCOMPARE(validateRequiredAmount(entry), entry == u"abc"_s ? Check(TradeCheck::InvalidAmount) : Check());
    }

    // The edit dialog's variant gives one result for both levels and takes the entry as the JSON
    // value stored with the trade, which may be a number or text.
    void editLevelsAgainstTheStoredEntry_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Check>("check");
        QTest::newRow("long stop") << kTradeLong << QByteArray("100") << u"100"_s << u"101"_s
                                   << Check(TradeCheck::StopLossBelowForLong);
        QTest::newRow("long target") << kTradeLong << QByteArray("\"100\"") << u"99"_s << u"100"_s
                                     << Check(TradeCheck::TakeProfitAboveForLong);
        QTest::newRow("long passes") << kTradeLong << QByteArray("100") << u"99"_s << u"101"_s << Check();
        QTest::newRow("short stop") << kTradeShort << QByteArray("100") << u"100"_s << u"99"_s
                                    << Check(TradeCheck::StopLossAboveForShort);
        QTest::newRow("short target") << kTradeShort << QByteArray("100") << u"101"_s << u"100"_s
                                      << Check(TradeCheck::TakeProfitBelowForShort);
        QTest::newRow("short passes") << kTradeShort << QByteArray("100") << u"101"_s << u"99"_s << Check();
        // A blank stop ends the check with a pass, even though the target of 90 lies below the
        // entry of 100.
        QTest::newRow("blank stop is not checked") << kTradeLong << QByteArray("100") << u""_s << u"90"_s << Check();
        // Directions are matched exactly, so lower-case long gets neither the LONG nor the SHORT
        // rule and its reversed levels pass.
        QTest::newRow("other direction") << u"long"_s << QByteArray("100") << u"150"_s << u"50"_s << Check();
    }
    void editLevelsAgainstTheStoredEntry()
    {
        QFETCH(QString, direction);
        QFETCH(QByteArray, entry);
        QFETCH(QString, stop);
        QFETCH(QString, target);
        QFETCH(Check, check);
        QCOMPARE(validateTradeLevels(direction, jsonValue(entry), stop, target), check);
    }

    // The warning covers entries worse than the live price by more than 1 %: above it for a long,
    // below it for a short. A long at 101.5 against 100 is 1.5 / 100, shown as 1.50. An entry on
    // the favourable side gives none, however far away it is. An empty percent in the table means
    // no warning.
    void deviation_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("live");
        QTest::addColumn<QString>("percent");
        QTest::newRow("long 1.5 % above") << kTradeLong << u"101.5"_s << 100.0 << u"1.50"_s;
        QTest::newRow("long exactly 1 %") << kTradeLong << u"101"_s << 100.0 << QString();
        // In doubles 1.01 - 1.0 comes out slightly above 0.01, so a bare comparison with 1 % would
        // warn here. This row holds the limit steady at small prices.
        QTest::newRow("small price exactly 1 %") << kTradeLong << u"1.01"_s << 1.0 << QString();
        QTest::newRow("short 2 % below") << kTradeShort << u"98"_s << 100.0 << u"2.00"_s;
        QTest::newRow("long below") << kTradeLong << u"95"_s << 100.0 << QString();
        QTest::newRow("short above") << kTradeShort << u"105"_s << 100.0 << QString();
        QTest::newRow("entry 0") << kTradeLong << u"0"_s << 100.0 << QString();
        // The -1 is this table's mark for a missing price; the test turns it into an empty
        // optional.
        QTest::newRow("no live price") << kTradeLong << u"150"_s << -1.0 << QString();
    }
    void deviation()
    {
        QFETCH(QString, direction);
        QFETCH(QString, entry);
        QFETCH(double, live);
        QFETCH(QString, percent);
        const std::optional<EntryDeviation> warning =
            entryDeviationWarning(direction, entry, live > 0 ? std::optional(live) : std::nullopt);
        QCOMPARE(warning ? warning->percent : QString(), percent);
        // The full sentence is compared for long rows only, and just one of them warns, which is
        // why 1.50% can stand in the expected text.
        if (warning && direction == kTradeLong)
            QCOMPARE(tradeText::deviation(AppLocalizations::current(), *warning),
                     u"The LONG entry price is 1.50% above the current Binance price. Verify the symbol and price "
                     u"before continuing."_s);
    }

    // Symbols are trimmed, put in upper case and given the /USDT quote when they lack it, and only
    // then sorted and made unique. So "eth " and "ethusdt" become one ETH/USDT. Entries with a
    // blank or absent symbol are skipped.
    void coinsAreNormalisedSortedAndUnique()
    {
        const QJsonArray coins = QJsonDocument::fromJson(
                                     R"([{"symbol":"eth "},{"symbol":"btc"},{"symbol":"BTC/USDT"},{"symbol":" "},{},{"symbol":"ethusdt"}])")
                                     .array();
        QCOMPARE(tradingCoinsOf(coins), (QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s}));
        // An element that isn't an object is an error for the whole list, unlike an object without
        // a symbol. The place form's coin load relies on this to report a failure.
        QVERIFY_THROWS_EXCEPTION(std::exception, tradingCoinsOf(QJsonArray{1}));
        // A quote after a slash is kept, even when it isn't USDT.
        QCOMPARE(normaliseTradingSymbol(u"sol/usdc"_s), u"SOL/USDC"_s);
        // The ending is not cut off when nothing would be left in front of it.
        QCOMPARE(normaliseTradingSymbol(u"USDT"_s), u"USDT/USDT"_s);
    }

    // Zero and null differ for the trailing stop: 0 is shown as TSL 0.00, while null or an absent
    // field drops that part. A missing stop or target keeps its place with a dash. A result of
    // exactly 0 counts as rising.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("trade");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("rising");
        QTest::addColumn<QString>("pnl");
        QTest::addColumn<bool>("pnlRising");
        QTest::newRow("open long with trailing 0")
            << QByteArray(R"({"symbol":"BTC/USDT","direction":"LONG","status":"open","sl":65000,"tp":"70000",)"
                          R"("trailing_sl":0,"pnl":0})")
            << u"BTC/USDT · LONG"_s << u"SL 65,000.00  TP 70,000.00  TSL 0.00"_s << u"Open"_s << true << u"0.00"_s
            << true;
        // The sign is taken before rounding, so -0.004 reads -0.00 and still counts as falling.
        QTest::newRow("no stop, small loss")
            << QByteArray(R"({"symbol":"ETH/USDT","direction":"SHORT","status":"closed","tp":1,"trailing_sl":null,)"
                          R"("pnl":-0.004})")
            << u"ETH/USDT · SHORT"_s << u"SL -  TP 1.00"_s << u"Closed"_s << false << u"-0.00"_s << false;
        // Status and direction are compared with their case: OPEN reads as Closed, and long is not
        // rising. A result that is no number leaves no text.
        QTest::newRow("upper-case status, word pnl")
            << QByteArray(R"({"symbol":"SOL","direction":"long","status":"OPEN","sl":1,"tp":2,"pnl":"abc"})")
            << u"SOL · long"_s << u"SL 1.00  TP 2.00"_s << u"Closed"_s << false << QString() << false;
        // An absent symbol leaves its place empty in front of the separator.
        QTest::newRow("pnl as text") << QByteArray(R"({"direction":"LONG","status":"open","pnl":"12.345"})")
                                     << u" · LONG"_s << u"SL -  TP -"_s << u"Open"_s << true << u"12.35"_s << true;
    }
    void rows()
    {
        QFETCH(QByteArray, trade);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, status);
        QFETCH(bool, rising);
        QFETCH(QString, pnl);
        QFETCH(bool, pnlRising);
        const TradeRowTexts texts = tradeRowTexts(AppLocalizations::current(), QJsonDocument::fromJson(trade).object());
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.subtitle, subtitle);
        QCOMPARE(texts.status, status);
        QCOMPARE(texts.rising, rising);
        // An absent result and an empty one look the same here, because both become an empty
        // string.
        QCOMPARE(texts.pnl.value_or(QString()), pnl);
        QCOMPARE(texts.pnlRising, pnlRising);
    }

    // One value is passed through both prefills. The level is plain text without grouping, which
    // the forms' checks can read back. The confidence takes JSON numbers only, rounds halves away
    // from zero (72.5 to 73, -2.5 to -3) and falls back to 80 for the rest. It isn't limited to a
    // range, as 65000 shows.
    void prefills_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("level");
        QTest::addColumn<qint64>("confidence");
        QTest::newRow("thousands") << QByteArray("65000") << u"65000"_s << qint64(65000);
        QTest::newRow("small") << QByteArray("0.000123") << u"0.000123"_s << qint64(0);
        QTest::newRow("half") << QByteArray("72.5") << u"72.5"_s << qint64(73);
        QTest::newRow("negative half") << QByteArray("-2.5") << u"-2.5"_s << qint64(-3);
        QTest::newRow("grouped text") << QByteArray("\"1,234.5\"") << u"1234.5"_s << qint64(80);
        QTest::newRow("null") << QByteArray("null") << QString() << qint64(80);
        QTest::newRow("word") << QByteArray("\"abc\"") << QString() << qint64(80);
    }
    void prefills()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, level);
        QFETCH(qint64, confidence);
        QCOMPARE(plainDecimalPrefill(jsonValue(value)), level);
        QCOMPARE(confidenceOf(jsonValue(value)), confidence);
        // An undefined value is what a trade without the field gives; it behaves like null.
        QCOMPARE(plainDecimalPrefill(QJsonValue::Undefined), QString());
        QCOMPARE(confidenceOf(QJsonValue::Undefined), 80);
    }

    void placeBodies_data()
    {
        QTest::addColumn<QString>("tp2");
        QTest::addColumn<QString>("tp3");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("body");
        // The part shared by both rows. Prices stay text in the body, and the confidence is sent
        // as a number.
        const QByteArray head = R"({"symbol":"BTC/USDT","direction":"LONG","entry_price":"100","entry_time":)"
                                R"("2026-03-05T09:07:00","timezone":"Asia/Kuala_Lumpur","sl":"95","tp":"110")";
        // Optional fields that are blank or only spaces are left out of the body instead of being
        // sent empty.
        QTest::newRow("levels only") << u" "_s << QString() << u"  "_s
                                     << head + R"(,"status":"open","confidence_score":80})";
        QTest::newRow("everything") << u" 120 "_s << u"130"_s << u" Retest "_s
                                    << head + R"(,"tp2":"120","tp3":"130","description":"Retest","status":"open",)"
                                              R"("confidence_score":80})";
    }
    void placeBodies()
    {
        QFETCH(QString, tp2);
        QFETCH(QString, tp3);
        QFETCH(QString, description);
        QFETCH(QByteArray, body);
        // The spaces around the entry and target are deliberate input: the body has to hold the
        // trimmed 100 and 110.
        const PlaceTradeValues values{.symbol = u"BTC/USDT"_s,
                                      .direction = kTradeLong,
                                      .entryPrice = u" 100 "_s,
                                      .entryTime = u"2026-03-05T09:07:00"_s,
                                      .timeZone = u"Asia/Kuala_Lumpur"_s,
                                      .stopLoss = u"95"_s,
                                      .takeProfit = u"110 "_s,
                                      .takeProfit2 = tp2,
                                      .takeProfit3 = tp3,
                                      .description = description,
                                      .status = u"open"_s,
                                      .confidence = 80};
        QCOMPARE(createTradeBody(values), body);
    }

    // The stop is blank in each row and is still sent as an empty string, while the blank second
    // and third targets and the description are left out. Exit price, zone and status appear only
    // when closing, and the exit reason only when it also has text.
    void updateBodies_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("save") << false << u"ignored"_s << QByteArray(R"({"sl":"","tp":"110","confidence_score":73})");
        QTest::newRow("close without a reason")
            << true << u" "_s
            << QByteArray(R"({"sl":"","tp":"110","confidence_score":73,"status":"closed","exit_price":"105",)"
                          R"("timezone":"UTC"})");
        QTest::newRow("close with a reason")
            << true << u" Target near "_s
            << QByteArray(R"({"sl":"","tp":"110","confidence_score":73,"status":"closed","exit_price":"105",)"
                          R"("timezone":"UTC","exit_reason":"Target near"})");
    }
    void updateBodies()
    {
        QFETCH(bool, closing);
        QFETCH(QString, reason);
        QFETCH(QByteArray, body);
        const EditTradeValues values{.stopLoss = u" "_s,
                                     .takeProfit = u"110"_s,
                                     .takeProfit2 = u""_s,
                                     .takeProfit3 = u"  "_s,
                                     .description = u""_s,
                                     .confidence = 73,
                                     .closing = closing,
                                     .exitPrice = u" 105"_s,
                                     .timeZone = u"UTC"_s,
                                     .exitReason = reason};
        QCOMPARE(updateTradeBody(values), body);
    }

    // The number comes first in English and the symbol first in Chinese, so each value has to be
    // bound to its own placeholder and not to the order in which they appear.
    void placedMessageKeepsItsPlaceholders()
    {
        QCOMPARE(tradeText::placed(AppLocalizations::current(), u"12"_s, u"BTC/USDT"_s),
                 u"Trade #12 for BTC/USDT placed successfully."_s);
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        QCOMPARE(tradeText::placed(AppLocalizations::current(), u"12"_s, u"BTC/USDT"_s),
                 u"BTC/USDT 的交易 #12 已成功下单。"_s);
        // Puts the shared language back, so that a slot placed after this one still finds English.
        AppLocalizations::setCurrent(AppLanguage::English);
    }
};

QTEST_GUILESS_MAIN(TestTradeRules)
#include "test_trade_rules.moc"
