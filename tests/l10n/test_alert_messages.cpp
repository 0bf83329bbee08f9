/*
 * Checks that an alert record from the server is turned into a sentence in the user's language,
 * and that the server's own message is used when it cannot be. Each row names a language, builds a
 * record from a message code and JSON parameters, and gives the exact sentence expected. The
 * single test slot picks the language object by name and compares the result. The rows also fix
 * how each kind of alert treats missing or odd parameters: some fill the gap with a default word,
 * others fall back to the server's text.
 */
#include <QJsonDocument>
#include <QTest>

#include "l10n/alert_messages.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Builds an alert as the server would send it. A null code or message leaves its key out
// altogether, which differs from an empty text. The message defaults to a fixed sentence, so a row
// expecting "Server sentence" expects the fallback.
QVariantMap record(const char *code, const char *params, const char *message = "Server sentence")
{
    QVariantMap out;
    if (message)
        out.insert(u"message"_s, QString::fromUtf8(message));
    if (code)
        out.insert(u"message_code"_s, QString::fromUtf8(code));
    // Parsing real JSON keeps the value types, so "20" arrives as text and 20 as a number. An
    // array becomes a list and not a map, which one of the last rows relies on.
    out.insert(u"message_params"_s, QJsonDocument::fromJson(QByteArray(params)).toVariant());
    return out;
}
} // namespace

class AlertMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rebuildsSentences_data();
    void rebuildsSentences();
};

void AlertMessagesTest::rebuildsSentences_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariantMap>("alert");
    QTest::addColumn<QString>("expected");

    // Values must be streamed in the order of the columns above. Language and expected are both
    // QString, so Qt Test's type check would not notice if they were swapped.
    const auto row = [](const char *name, const QString &language, const QVariantMap &alert, const QString &expected) {
        QTest::newRow(name) << language << alert << expected;
    };
    // Shared by several rows. The alignment sentence shows the preset and no role; the crossover,
    // reversal and exit sentences show the role and no preset.
    const char *macd = R"({"symbol":"BTCUSDT","timeframe":"1h","direction":"LONG","role":"confirm","preset":"time_to_market"})";
    row("alignment en", u"en"_s, record("macd_profile_alignment", macd),
        u"MACD alignment: BTCUSDT 1h — Long (Time-to-Market)"_s);
    row("alignment zh", u"zh"_s, record("macd_profile_alignment", macd), u"MACD一致：BTCUSDT 1h — 做多（快速入市）"_s);
    // A preset without a translation is shown as it came, and the sentence is still rebuilt.
    row("alignment with an unknown preset", u"ms"_s,
        record("macd_profile_alignment", R"({"symbol":"BTCUSDT","timeframe":"1h","direction":"SHORT","preset":"mine"})"),
        u"Penjajaran MACD: BTCUSDT 1h — Jual (mine)"_s);
    row("crossover ms", u"ms"_s, record("macd_crossover", macd), u"Persilangan MACD (confirm): BTCUSDT 1h — Beli"_s);
    row("reversal zh_Hant", u"zh_Hant"_s, record("macd_direction_change", macd),
        u"MACD反轉（confirm）：BTCUSDT 1h — 做多"_s);
    row("exit long en", u"en"_s, record("macd_exit_long", macd), u"MACD Exit Long (confirm): BTCUSDT 1h"_s);
    row("exit short zh", u"zh"_s, record("macd_exit_short", macd), u"MACD平空（confirm）：BTCUSDT 1h"_s);
    // The role shown in brackets is missing, so the server's sentence is returned and not one with
    // a gap.
    row("exit long without role", u"en"_s, record("macd_exit_long", R"({"symbol":"BTCUSDT","timeframe":"1h"})"),
        u"Server sentence"_s);

    // The direction arrives in lower case here and is still translated.
    row("oi anomaly zh_Hant", u"zh_Hant"_s,
        record("price_oi_extreme", R"({"symbol":"ETHUSDT","timeframe":"4h","direction":"bearish"})"),
        u"未平倉量異常：ETHUSDT 4h — 看跌"_s);
    // A missing timeframe is left out along with its blank, with no fallback to the server's
    // sentence.
    row("price oi alignment without timeframe", u"en"_s,
        record("price_oi_mtf_alignment", R"({"symbol":"ETHUSDT","direction":"BULLISH"})"),
        u"Price/OI alignment: ETHUSDT — Bullish"_s);
    row("position build ms", u"ms"_s,
        record("price_oi_position_build",
               R"({"symbol":"ETHUSDT","timeframe":"4h","direction":"BULLISH","market_action":"new_longs"})"),
        u"Penyertaan baharu (Long Baharu): ETHUSDT 4h — Menaik"_s);
    // No market_action is sent at all, and the sentence then says Neutral.
    row("squeeze with unknown action", u"en"_s,
        record("price_oi_squeeze_liquidation", R"({"symbol":"ETHUSDT","timeframe":"4h","direction":"BEARISH"})"),
        u"Squeeze/liquidation (Neutral): ETHUSDT 4h — Bearish"_s);

    row("registration zh", u"zh"_s, record("user_registration_review_alert", R"({"account_email":"a@b.c"})"),
        u"新用户注册待审批：a@b.c"_s);
    // The limit may arrive as text. The three days and the plan name are not in the parameters;
    // they belong to the sentence itself.
    row("subscription with text limit", u"en"_s,
        record("subscription_expiry_warning", R"({"coin_limit":"20","minimum_timeframe":"4h"})"),
        u"Your subscription will end in 3 days and your Standard plan will be limited to 20 coins and timeframes reset to 4h onward."_s);
    // A limit of zero is treated like a missing one, so no sentence about 0 coins appears.
    row("subscription with zero limit", u"en"_s,
        record("subscription_expiry_warning", R"({"coin_limit":0,"minimum_timeframe":"4h"})"), u"Server sentence"_s);
    row("subscription without limit", u"zh"_s, record("subscription_expiry_warning", R"({"minimum_timeframe":"4h"})"),
        u"Server sentence"_s);
    row("donation zh_Hant", u"zh_Hant"_s,
        record("donation_review_alert",
               R"({"invoice_reference":"INV-7","account_email":"a@b.c","amount":"25","asset":"USDT","network":"TRON"})"),
        u"需要審核捐款：a@b.c 提交的 INV-7（25 USDT，透過 TRON）"_s);
    // Same record as above without the network, which is enough to fall back.
    row("donation missing network", u"en"_s,
        record("donation_review_alert",
               R"({"invoice_reference":"INV-7","account_email":"a@b.c","amount":"25","asset":"USDT"})"),
        u"Server sentence"_s);

    row("mega", u"ms"_s, record("strategy_mega_alert", R"({"symbol":"SOLUSDT","direction":"LONG","count":4})"),
        u"Isyarat MEGA Beli: SOLUSDT (4 pengesahan)"_s);
    // A missing count reads as 0, and in the next row a missing direction reads as "Not set". An
    // empty direction, however, falls back, so absent and empty must be kept apart.
    row("mega without count", u"en"_s, record("strategy_mega_alert", R"({"symbol":"SOLUSDT","direction":"SHORT"})"),
        u"MEGA Short: SOLUSDT (0 confirmations)"_s);
    row("mega without direction", u"en"_s, record("strategy_mega_alert", R"({"symbol":"SOLUSDT","count":2})"),
        u"MEGA Not set: SOLUSDT (2 confirmations)"_s);
    row("mega with empty direction", u"en"_s, record("strategy_mega_alert", R"({"symbol":"SOLUSDT","direction":""})"),
        u"Server sentence"_s);

    // The reason starts with the symbol and timeframe that the sentence already shows, so they are
    // cut off. The raw string needs the j delimiter because the text contains a bracket followed
    // by a quote, which would end a plain one.
    row("collapse reason loses its prefix", u"en"_s,
        record("market_collapse_alert",
               R"j({"symbol":"BTCUSDT","timeframe":"1h","reason":"BTCUSDT 1h drop=5%>=4%; breadth=30/50 (60%)"})j"),
        u"Market risk alert: BTCUSDT 1h — drop=5%>=4%; breadth=30/50 (60%)"_s);
    // The words drop and breadth are translated inside the reason, while the figures and signs
    // around them stay.
    row("collapse reason zh", u"zh"_s,
        record("market_collapse_alert",
               R"j({"symbol":"BTCUSDT","timeframe":"1h","reason":"BTCUSDT 1h drop=5%>=4%; breadth=30/50 (60%)"})j"),
        u"市场风险警报：BTCUSDT 1h — 跌幅=5%>=4%; 广度=30/50 (60%)"_s);
    // With the reason empty, the action supplies the detail; the next row does the same with just
    // a status. With none of the three, the server's sentence is used.
    row("collapse action", u"ms"_s,
        record("market_collapse_alert",
               R"({"symbol":"BTCUSDT","timeframe":"1h","reason":"","action":"block LONG, protect open LONG, allow guarded SHORT only"})"),
        u"Amaran risiko pasaran: BTCUSDT 1h — Sekat LONG, lindungi LONG terbuka, benarkan SHORT berkawal sahaja"_s);
    row("collapse status", u"zh_Hant"_s,
        record("market_collapse_alert", R"({"symbol":"BTCUSDT","timeframe":"1h","status":"RECOVERY_WATCH"})"),
        u"市場風險警報：BTCUSDT 1h — 復甦觀察"_s);
    row("collapse without detail", u"en"_s, record("market_collapse_alert", R"({"symbol":"BTCUSDT","timeframe":"1h"})"),
        u"Server sentence"_s);

    row("early signal", u"zh"_s,
        record("early_signal_qualified_alert",
               R"({"symbol":"XRPUSDT","timeframe":"15m","direction":"BULLISH","readiness_score":"82"})"),
        u"早期信号：XRPUSDT 15m — 看涨（就绪度 82%）"_s);

    // The condition has the same name as the confidence figure, and both must appear. The number
    // 72 is written with one decimal, as 72.0.
    row("scanner condition twice", u"en"_s,
        record("scanner_intelligence_alert",
               R"({"symbol":"BTCUSDT","timeframe":"1h","condition":"confidence","direction":"BULLISH","confidence":72})"),
        u"BTCUSDT 1h confidence Bullish · confidence 72.0"_s);
    // One decimal again: 64.27 is rounded to 64.3.
    row("scanner zh_Hant", u"zh_Hant"_s,
        record("scanner_intelligence_alert",
               R"({"symbol":"BTCUSDT","timeframe":"1h","condition":"failed_breakout","direction":"BEARISH","confidence":64.27})"),
        u"BTCUSDT 1h 突破失敗 看跌 · 信心度 64.3"_s);
    row("scanner condition compared exactly", u"en"_s,
        record("scanner_intelligence_alert",
               R"({"symbol":"BTCUSDT","timeframe":"1h","condition":" breakout","confidence":70})"),
        u"Server sentence"_s);
    row("scanner confidence as text", u"en"_s,
        record("scanner_intelligence_alert",
               R"({"symbol":"BTCUSDT","timeframe":"1h","condition":"breakout","confidence":"70"})"),
        u"Server sentence"_s);

    row("lifecycle ms", u"ms"_s,
        record("trend_lifecycle_alert",
               R"({"symbol":"BNBUSDT","previous_lifecycle":"emerging","lifecycle":"accelerating","direction":"LONG"})"),
        u"Penjejak Aliran: BNBUSDT berubah daripada Baru Muncul kepada Memecut (Beli)"_s);
    row("lifecycle zh", u"zh"_s,
        record("trend_lifecycle_alert",
               R"({"symbol":"BNBUSDT","previous_lifecycle":"confirmed","lifecycle":"exhausting","direction":"SHORT"})"),
        u"趋势追踪：BNBUSDT 从已确认变为衰竭（做空）"_s);
    row("lifecycle stage in capitals", u"en"_s,
        record("trend_lifecycle_alert", R"({"symbol":"BNBUSDT","previous_lifecycle":"Emerging","lifecycle":"failed"})"),
        u"Server sentence"_s);

    // The price is text here and appears unchanged as 3120.5, unlike the entry price of a premium
    // trade.
    const char *smc = R"({"symbol":"ETHUSDT","timeframe":"15m","direction":"LONG","event":"SETUP","price":"3120.5"})";
    row("smc setup en", u"en"_s, record("smc_setup_alert", smc), u"SMC: ETHUSDT 15m Long setup, limit 3120.5"_s);
    // Blanks around the message code are ignored, but the next row shows that its letter case is
    // not.
    row("smc setup zh", u"zh"_s, record(" smc_setup_alert ", smc), u"SMC：ETHUSDT 15m 做多 设置，限价 3120.5"_s);
    row("smc code in capitals", u"en"_s, record("SMC_SETUP_ALERT", smc), u"Server sentence"_s);
    row("smc take profit zh_Hant", u"zh_Hant"_s,
        record("smc_setup_alert", R"({"symbol":"ETHUSDT","timeframe":"15m","direction":"SHORT","event":"TP","price":"3000"})"),
        u"SMC：ETHUSDT 15m 做空 在 3000 達到目標"_s);
    // An expired setup needs no price, since its sentence does not mention one.
    row("smc expired ms", u"ms"_s,
        record("smc_setup_alert", R"({"symbol":"ETHUSDT","timeframe":"15m","direction":"SHORT","event":"EXPIRED"})"),
        u"SMC: ETHUSDT 15m Jual tamat tanpa dipenuhi"_s);
    row("smc event in lower case", u"en"_s,
        record("smc_setup_alert", R"({"symbol":"ETHUSDT","timeframe":"15m","event":"setup","price":"1"})"),
        u"Server sentence"_s);

    row("forecast", u"zh"_s,
        record("forecast_registry_alert", R"({"symbol":"BTCUSDT","horizon":60,"event_type":"DRIFT_DETECTED"})"),
        u"市场预测 BTCUSDT 60分钟：检测到漂移"_s);
    // Same parameters as the row above except for the case of the event type, which therefore must
    // match exactly.
    row("forecast unknown event", u"en"_s,
        record("forecast_registry_alert", R"({"symbol":"BTCUSDT","horizon":60,"event_type":"drift_detected"})"),
        u"Server sentence"_s);

    // The entry price is read as a number and written with grouping and two decimals: 64250.5
    // becomes 64,250.50.
    row("premium trade", u"en"_s,
        record("manual_trade_alert", R"({"symbol":"BTCUSDT","direction":"LONG","entry_price":"64250.5"})"),
        u"Premium Trade: Long BTCUSDT @ 64,250.50"_s);
    // An unreadable price becomes a dash, and the rest of the sentence is still rebuilt.
    row("premium trade with no number", u"ms"_s,
        record("manual_trade_alert", R"({"symbol":"BTCUSDT","direction":"SHORT","entry_price":"n/a"})"),
        u"Dagangan Premium: Jual BTCUSDT @ -"_s);

    row("unknown code", u"en"_s, record("new_kind", R"({"symbol":"BTCUSDT"})"), u"Server sentence"_s);
    row("params that are no map", u"en"_s, record("price_oi_mtf_alignment", R"([1,2])"), u"Server sentence"_s);
    // With neither a code nor a message there is nothing to show, and the result is an empty text.
    row("no code and no message", u"en"_s, record(nullptr, "{}", nullptr), QString());
}

void AlertMessagesTest::rebuildsSentences()
{
    QFETCH(QString, language);
    QFETCH(QVariantMap, alert);
    QFETCH(QString, expected);
    // The language lookup returns English for a name it does not know, so a mistyped language in a
    // row would be tested as English.
    QCOMPARE(localizeAlertMessage(test::language(language), alert), expected);
}

QTEST_GUILESS_MAIN(AlertMessagesTest)
#include "test_alert_messages.moc"
