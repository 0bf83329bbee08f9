/*
 * Feeds literal JSON and maps to three functions that turn backend answers into values and texts,
 * with no window and no backend. Listings go through parsed() and decodeCoinListing(), and their
 * counts are compared as text. Labels are given their language as an argument, while refusal
 * messages use the current language of the process, which is why cleanup() sets it back to English
 * after each row.
 */
#include <QJsonDocument>
#include <QTest>

#include "l10n/app_localizations.h"
#include "settings/add_coin_controller.h"
#include "settings/my_coins_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse gives an empty object, not an error, so a typing slip in a row's JSON
// looks the same as missing keys.
QJsonObject parsed(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

// The listing's decoding, the asset-class labels and the order of the coin check's refusals.
class TestMyCoinsValues final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    // The footer's counts as the backend sent them, far past any integer type included.
    void listingCounts_data()
    {
        // The expected counts are texts because some of them fit no integer type.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("limit");
        QTest::newRow("plain") << QByteArray(R"({"total":3,"coin_limit":20})") << u"3"_s << u"20"_s;
        // A missing limit reads as 5, whereas a total that cannot be used reads as 0, as the next
        // row shows.
        QTest::newRow("limit missing") << QByteArray(R"({"total":3})") << u"3"_s << u"5"_s;
        // A number inside a string is not converted: "7" counts as no number and gives 0, and a
        // null limit falls back to 5.
        QTest::newRow("not numbers") << QByteArray(R"({"total":"7","coin_limit":null})") << u"0"_s << u"5"_s;
        // Fractions are cut towards zero, so 51.9 gives 51 and -0.5 gives 0, written without a
        // minus sign.
        QTest::newRow("truncated") << QByteArray(R"({"total":51.9,"coin_limit":-0.5})") << u"51"_s << u"0"_s;
        // The largest 32-bit int is 2147483647; one more must neither wrap to a negative number
        // nor stick at the maximum.
        QTest::newRow("just past int") << QByteArray(R"({"total":2147483648})") << u"2147483648"_s << u"5"_s;
        QTest::newRow("a trillion") << QByteArray(R"({"total":1e12,"coin_limit":3000000000})") << u"1000000000000"_s
                                    << u"3000000000"_s;
        // The largest qint64 is about 9.22e18, so 1e20 has to be written from the floating-point
        // value, in full digits and without an exponent.
        QTest::newRow("past qint64") << QByteArray(R"({"total":1e20})") << u"100000000000000000000"_s << u"5"_s;
        // Negative totals are shown as they came and are not raised to zero.
        QTest::newRow("negative past int") << QByteArray(R"({"total":-3000000000})") << u"-3000000000"_s << u"5"_s;
    }
    void listingCounts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, total);
        QFETCH(QString, limit);
        const CoinListing listing = decodeCoinListing(parsed(answer));
        QCOMPARE(coinCountText(listing.total), total);
        QCOMPARE(coinCountText(listing.coinLimit), limit);
    }

    // Only objects are rows; everything else in "data" is passed over.
    void rowsThatAreNotObjectsAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("symbols");
        // The object inside the nested list is skipped too: rows are taken from the top level of
        // "data" alone, and the order of those kept is the order sent.
        QTest::newRow("mixed") << QByteArray(R"({"data":[1,{"id":1,"symbol":"BTC"},"ETH",null,[{"id":2}],true,
                                                 {"id":3,"symbol":"SOL"}]})")
                               << QStringList{u"BTC"_s, u"SOL"_s};
        QTest::newRow("none are objects") << QByteArray(R"({"data":["BTC",2,false]})") << QStringList{};
        // Having no symbol does not disqualify a row; its symbol is simply empty.
        QTest::newRow("an empty object still is a row") << QByteArray(R"({"data":[{}]})") << QStringList{QString()};
        QTest::newRow("data missing") << QByteArray(R"({"total":0})") << QStringList{};
    }
    void rowsThatAreNotObjectsAreSkipped()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, symbols);
        QStringList decoded;
        for (const CoinRow &row : decodeCoinListing(parsed(answer)).rows)
            decoded.append(row.symbol);
        QCOMPARE(decoded, symbols);
    }

    // A missing "data" means no rows, but one that is present and not a list must throw, so that a
    // malformed answer cannot pass for an empty listing.
    void dataThatIsNoListFails()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception, decodeCoinListing(parsed(R"({"data":{"id":1}})")));
    }

    void assetClassLabels_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        // An invalid QVariant stands for an absent class in the table; the test turns it into
        // nullopt, which is not the same input as an empty string.
        const QVariant missing;
        QTest::newRow("crypto") << AppLanguage::English << QVariant(u"CRYPTO"_s) << u"Crypto"_s;
        QTest::newRow("crypto in lower case") << AppLanguage::English << QVariant(u"crypto"_s) << u"Crypto"_s;
        QTest::newRow("stock mixed case") << AppLanguage::English << QVariant(u"Stock"_s) << u"Stock"_s;
        QTest::newRow("commodity") << AppLanguage::English << QVariant(u"COMMODITY"_s) << u"Commodity"_s;
        QTest::newRow("index") << AppLanguage::English << QVariant(u"INDEX"_s) << u"Index"_s;
        QTest::newRow("pre-ipo") << AppLanguage::English << QVariant(u"pre_ipo"_s) << u"Pre-IPO"_s;
        QTest::newRow("fx") << AppLanguage::English << QVariant(u"FX"_s) << u"FX"_s;
        QTest::newRow("other") << AppLanguage::English << QVariant(u"OTHER"_s) << u"Other"_s;
        QTest::newRow("unknown") << AppLanguage::English << QVariant(u"BOND"_s) << u"—"_s;
        // Case is ignored but spaces are not trimmed, so a leading space is enough to make a known
        // class unknown.
        QTest::newRow("spaced is unknown") << AppLanguage::English << QVariant(u" CRYPTO"_s) << u"—"_s;
        QTest::newRow("missing") << AppLanguage::English << missing << u"—"_s;
        QTest::newRow("malay") << AppLanguage::Malay << QVariant(u"STOCK"_s) << u"Saham"_s;
        QTest::newRow("simplified") << AppLanguage::SimplifiedChinese << QVariant(u"INDEX"_s) << u"指数"_s;
        QTest::newRow("traditional") << AppLanguage::TraditionalChinese << QVariant(u"INDEX"_s) << u"指數"_s;
        QTest::newRow("missing in chinese") << AppLanguage::TraditionalChinese << missing << u"—"_s;
    }
    void assetClassLabels()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        const std::optional<QString> assetClass = value.isValid() ? std::optional(value.toString()) : std::nullopt;
        QCOMPARE(assetClassLabel(AppLocalizations::of(language), assetClass), label);
    }

    // The first rule that holds gives the message: a 400 status, the code, a detail that is no
    // text, then the detail itself.
    void refusalMessageOrder_data()
    {
        QTest::addColumn<QVariantMap>("result");
        QTest::addColumn<QString>("message");
        const QString notListed = u"This coin is either new or not listed in the Binance Exchange"_s;
        const QString unverified = u"Unable to verify coin with Binance Futures"_s;
        // Builds an answer with its HTTP status merged in under "_statusCode". An invalid detail
        // leaves the key out altogether, which is how the "no detail" row is made.
        const auto result = [](int status, const QVariant &detail) {
            QVariantMap map{{u"valid"_s, false}, {u"_statusCode"_s, status}};
            if (detail.isValid())
                map.insert(u"detail"_s, detail);
            return map;
        };
        // The same code gives the other message at 502 below, so this row fails if the code is
        // looked at before the status.
        QTest::newRow("400 before the code") << result(400, u"unable_to_verify_binance_futures"_s) << notListed;
        QTest::newRow("400 before a text") << result(400, u"Symbol is delisted"_s) << notListed;
        QTest::newRow("the code") << result(502, u"unable_to_verify_binance_futures"_s) << unverified;
        QTest::newRow("the code at 200") << result(200, u"unable_to_verify_binance_futures"_s) << unverified;
        // A QVariant holding 42 would convert to the text "42", so the rule has to go by the type
        // of the detail and not by whether it converts.
        QTest::newRow("a number detail") << result(200, 42) << notListed;
        QTest::newRow("a list detail") << result(422, QVariantList{u"x"_s}) << notListed;
        QTest::newRow("no detail") << result(200, QVariant()) << notListed;
        QTest::newRow("a text detail") << result(200, u"Symbol is delisted"_s) << u"Symbol is delisted"_s;
        // A code with no message of its own is treated like any other text and shown unchanged,
        // even with a failing status.
        QTest::newRow("another code as text") << result(503, u"request_timeout"_s) << u"request_timeout"_s;
    }
    void refusalMessageOrder()
    {
        QFETCH(QVariantMap, result);
        QFETCH(QString, message);
        QCOMPARE(validationRefusalText(result), message);
    }

    // The function takes no language argument, so the current one is switched first. These maps
    // have no "valid" key, which shows that the message does not depend on it.
    void refusalMessagesInTheLanguage()
    {
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        QCOMPARE(validationRefusalText({{u"_statusCode"_s, 400}}), u"该币种是新币或未在 Binance 交易所上市"_s);
        QCOMPARE(validationRefusalText({{u"_statusCode"_s, 502}, {u"detail"_s, u"unable_to_verify_binance_futures"_s}}),
                 u"无法通过 Binance Futures 验证币种"_s);
    }
};

QTEST_GUILESS_MAIN(TestMyCoinsValues)
#include "test_my_coins_values.moc"
