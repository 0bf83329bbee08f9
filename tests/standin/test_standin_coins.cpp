/*
 * Puts accounts into a known state through control calls, then sends coin requests as those
 * accounts and checks the status, the body and often the listing read back afterwards. The slots
 * share one process, and init sets kSetup back to level 0 without coins before each test row. The
 * kDemo account is only read, since listing expects the coins it starts with; kTotp is the second
 * account for the deletion tests. The ticker test stands apart: it calls the exchange address
 * without a token.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
const QString kSetup = u"setup@vantorel.local"_s;
// init does not reset this account, so its tests set their own coins. deletionKeepsTheRollingLimit
// also needs that no other test has removed coins from it with DELETE.
const QString kTotp = u"totp@vantorel.local"_s;

// Accepts rows that are objects with a symbol as well as plain strings. A row without a symbol
// adds an empty string rather than being dropped, so it shows in a comparison.
QStringList symbolsOf(const QJsonArray &rows)
{
    QStringList symbols;
    for (const QJsonValue &row : rows)
        symbols.append(row.isObject() ? row.toObject().value(u"symbol"_s).toString() : row.toString());
    return symbols;
}

QByteArray symbolBody(const QString &symbol)
{
    return QJsonDocument(QJsonObject{{u"symbol"_s, symbol}}).toJson(QJsonDocument::Compact);
}
} // namespace

// The stand-in's coin list: listing, plan rules, the add checks, deletion and the exchange's
// ticker that the coin check reads.
class TestStandinCoins final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listing_data();
    void listing();
    void planOfEachLevel_data();
    void planOfEachLevel();
    void addRules_data();
    void addRules();
    void validation_data();
    void validation();
    void catalogueLeavesOutOwnAndPlanOnlyCoins();
    void historyFillsAfterAddAndFollowsControl();
    void deletionTakesOnlyOwnCoins();
    void deletionKeepsTheRollingLimit();
    void everyRouteNeedsAToken_data();
    void everyRouteNeedsAToken();
    void tickerPriceOfOneSymbol_data();
    void tickerPriceOfOneSymbol();

private:
    QString token(const QString &email);
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {});
    void setCoins(const QString &email, const QStringList &symbols);
    void setLevel(const QString &email, int level);
    QJsonObject listingOf(const QString &email, const QString &query = {});

    std::unique_ptr<StandinProcess> m_standin;
    // Tokens by email, filled by token() on first use. No test here logs out, so a kept token is
    // not revoked between tests.
    QHash<QString, QString> m_tokens;
};

void TestStandinCoins::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

// QtTest calls this before each test function and each data row, so coins added by one row do not
// count towards the limit in the next.
void TestStandinCoins::init()
{
    setLevel(kSetup, 0);
    setCoins(kSetup, {});
}

QString TestStandinCoins::token(const QString &email)
{
    if (!m_tokens.contains(email))
        m_tokens.insert(email, m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, email}})
                                   .value(u"token"_s)
                                   .toString());
    return m_tokens.value(email);
}

HttpsAnswer TestStandinCoins::call(const QByteArray &method, const QString &path, const QString &email,
                                   const QByteArray &body)
{
    return httpsCall(method, m_standin->backendUrl() + path, email.isEmpty() ? QString() : token(email), body);
}

// Replaces the account's coins, and an empty list clears them. Spellings such as "xrp/usdt" are
// taken too. A failed check marks the running test as failed but returns only from this helper.
void TestStandinCoins::setCoins(const QString &email, const QStringList &symbols)
{
    m_standin->control("POST", u"/control/coins"_s,
                       {{u"email"_s, email}, {u"symbols"_s, QJsonArray::fromStringList(symbols)}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// Levels 0, 1 and 2 are the standard, premium and free plans in planOfEachLevel_data.
void TestStandinCoins::setLevel(const QString &email, int level)
{
    m_standin->control("POST", u"/control/users/"_s + email, {{u"is_vip"_s, level}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

QJsonObject TestStandinCoins::listingOf(const QString &email, const QString &query)
{
    return call("GET", u"/vantorel-coins/listing"_s + query, email).json();
}

void TestStandinCoins::listing_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("symbols");
    // Counts the coins that match, not those on the page: with three coins and pages of two, page
    // 2 holds just SOL and page 3 nothing, yet both answer 3.
    QTest::addColumn<int>("total");

    const QStringList all{u"BTC"_s, u"ETH"_s, u"SOL"_s};
    QTest::newRow("defaults, bases of what users wrote") << QString() << 200 << all << 3;
    QTest::newRow("second page of two") << u"?page=2&page_size=2"_s << 200 << QStringList{u"SOL"_s} << 3;
    QTest::newRow("past the last page") << u"?page=3&page_size=2"_s << 200 << QStringList() << 3;
    QTest::newRow("page size 100") << u"?page_size=100"_s << 200 << all << 3;
    QTest::newRow("page size 101") << u"?page_size=101"_s << 400 << QStringList() << 0;
    QTest::newRow("page 0") << u"?page=0"_s << 400 << QStringList() << 0;
    QTest::newRow("page not a number") << u"?page=two"_s << 400 << QStringList() << 0;
    // Decodes to " so ": the blanks are cut off before "so" is looked for, and a search of blanks
    // alone filters nothing.
    QTest::newRow("search trimmed, any case") << u"?search=%20so%20"_s << 200 << QStringList{u"SOL"_s} << 1;
    QTest::newRow("search of blanks") << u"?search=%20%20"_s << 200 << all << 3;
    QTest::newRow("search without match") << u"?search=xyz"_s << 200 << QStringList() << 0;
}

void TestStandinCoins::listing()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QStringList, symbols);
    QFETCH(int, total);

    const HttpsAnswer answer = call("GET", u"/vantorel-coins/listing"_s + query, kDemo);
    QCOMPARE(answer.status, status);
    if (status != 200)
        return;
    const QJsonObject listing = answer.json();
    QCOMPARE(symbolsOf(listing.value(u"data"_s).toArray()), symbols);
    // The default of -1 makes a missing total fail even where 0 is expected.
    QCOMPARE(listing.value(u"total"_s).toInt(-1), total);
    for (const QJsonValue &row : listing.value(u"data"_s).toArray()) {
        QVERIFY(row.toObject().value(u"id"_s).isDouble());
        QCOMPARE(row.toObject().value(u"asset_class"_s).toString(), u"CRYPTO"_s);
        QCOMPARE(row.toObject().value(u"history_filling"_s), QJsonValue(false));
    }
}

void TestStandinCoins::planOfEachLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("custom");
    QTest::newRow("standard") << 0 << 5 << false;
    QTest::newRow("premium") << 1 << 20 << true;
    QTest::newRow("free") << 2 << 20 << true;
}

void TestStandinCoins::planOfEachLevel()
{
    QFETCH(int, level);
    QFETCH(int, limit);
    QFETCH(bool, custom);
    setLevel(kSetup, level);
    const QJsonObject listing = listingOf(kSetup);
    QCOMPARE(listing.value(u"coin_limit"_s).toInt(), limit);
    QCOMPARE(listing.value(u"allow_custom_coin"_s), QJsonValue(custom));
    QCOMPARE(listing.value(u"total"_s).toInt(-1), 0);
}

void TestStandinCoins::addRules_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code"); // of the error body; empty for an add

    const QStringList five{u"BTC"_s, u"ETH"_s, u"SOL"_s, u"BNB"_s, u"ADA"_s};
    QTest::newRow("catalogue coin") << 0 << QStringList() << u"XRP"_s << 201 << QString();
    // The rows on spelling use level 1, which allows custom coins, so a plan refusal with 403
    // cannot hide the 400 they look for.
    QTest::newRow("lower case") << 1 << QStringList() << u"xrp"_s << 400 << u"invalid_binance_coin"_s;
    QTest::newRow("pair form") << 1 << QStringList() << u"XRP/USDT"_s << 400 << u"invalid_binance_coin"_s;
    QTest::newRow("20 characters, unknown") << 1 << QStringList() << QString(20, u'Z') << 400
                                            << u"invalid_binance_coin"_s;
    QTest::newRow("21 characters") << 1 << QStringList() << QString(21, u'Z') << 400 << u"invalid_binance_coin"_s;
    QTest::newRow("empty") << 1 << QStringList() << QString() << 400 << u"invalid_binance_coin"_s;
    // Duplicates are found by base coin: the stored "xrp/usdt" and the new "XRP" are the same one.
    QTest::newRow("duplicate written another way") << 0 << QStringList{u"xrp/usdt"_s} << u"XRP"_s << 409
                                                   << u"coin_already_exists"_s;
    // The standard limit is 5: with four coins the fifth is added, with five the sixth is refused.
    QTest::newRow("fifth of five") << 0 << five.mid(0, 4) << u"XRP"_s << 201 << QString();
    QTest::newRow("sixth of five") << 0 << five << u"XRP"_s << 400 << u"coin_limit_reached"_s;
    QTest::newRow("plan-only coin, standard") << 0 << QStringList() << u"NOVA"_s << 403
                                              << u"coin_not_available_for_plan"_s;
    QTest::newRow("plan-only coin, premium") << 1 << QStringList() << u"NOVA"_s << 201 << QString();
    // The same ZZZ gives 403 on the standard plan and 400 on the free one: where custom coins are
    // not allowed, the plan refusal comes before the one for a coin that is not listed.
    QTest::newRow("custom coin, standard") << 0 << QStringList() << u"ZZZ"_s << 403
                                           << u"coin_not_available_for_plan"_s;
    QTest::newRow("custom coin not listed, free") << 2 << QStringList() << u"ZZZ"_s << 400
                                                  << u"invalid_binance_coin"_s;
}

void TestStandinCoins::addRules()
{
    QFETCH(int, level);
    QFETCH(QStringList, existing);
    QFETCH(QString, symbol);
    QFETCH(int, status);
    QFETCH(QString, code);

    setLevel(kSetup, level);
    setCoins(kSetup, existing);
    const HttpsAnswer answer = call("POST", u"/vantorel-coins"_s, kSetup, symbolBody(symbol));
    QCOMPARE(answer.status, status);
    const QJsonObject listing = listingOf(kSetup, u"?page_size=100"_s);
    if (code.isEmpty()) {
        QCOMPARE(answer.json().value(u"symbol"_s).toString(), symbol);
        // A coin added by request starts with its history filling, unlike those put in by
        // setCoins.
        QCOMPARE(answer.json().value(u"history_filling"_s), QJsonValue(true));
        QCOMPARE(listing.value(u"total"_s).toInt(), existing.size() + 1);
        return;
    }
    QCOMPARE(answer.json().value(u"error"_s).toObject().value(u"code"_s).toString(), code);
    QCOMPARE(listing.value(u"total"_s).toInt(), existing.size());
    if (code == u"coin_limit_reached")
        QCOMPARE(answer.json().value(u"error"_s).toObject().value(u"params"_s).toObject().value(u"count"_s).toInt(), 5);
}

void TestStandinCoins::validation_data()
{
    QTest::addColumn<QString>("symbol"); // sent URI-encoded
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("valid");

    QTest::newRow("catalogue base") << u"BTC"_s << 200 << true;
    // init leaves the account at level 0, where adding NOVA gives 403, yet here it is valid: this
    // route answers for the coin and not for the plan.
    QTest::newRow("plan-only base") << u"NOVA"_s << 200 << true;
    // 404 marks a symbol that could be one but has no market under that spelling; 400 further down
    // marks input refused for its form: a blank inside, empty or over-long.
    QTest::newRow("pair with slash") << u"BTC/USDT"_s << 404 << false;
    QTest::newRow("lower case") << u"btc"_s << 404 << false;
    QTest::newRow("quote alone") << u"USDT"_s << 404 << false;
    QTest::newRow("unknown") << u"ZZZ"_s << 404 << false;
    QTest::newRow("blank inside") << u"A B"_s << 400 << false;
    QTest::newRow("empty") << QString() << 400 << false;
    QTest::newRow("21 characters") << QString(21, u'Z') << 400 << false;
}

void TestStandinCoins::validation()
{
    QFETCH(QString, symbol);
    QFETCH(int, status);
    QFETCH(bool, valid);
    // Turns "A B" into "A%20B" and "BTC/USDT" into "BTC%2FUSDT", so blanks and slashes arrive as
    // part of the symbol.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(symbol));
    const HttpsAnswer answer = call("GET", u"/vantorel-coin-validate?symbol="_s + encoded, kSetup);
    QCOMPARE(answer.status, status);
    // Holds for refusals too: 400 and 404 must also answer JSON with valid set to false.
    QVERIFY2(answer.contentType.startsWith("application/json"), answer.contentType.constData());
    QCOMPARE(answer.json().value(u"valid"_s), QJsonValue(valid));
    if (valid) {
        QCOMPARE(answer.json().value(u"symbol"_s).toString(), symbol);
        QCOMPARE(answer.json().value(u"market_symbol"_s).toString(), symbol + u"USDT"_s);
    }
}

void TestStandinCoins::catalogueLeavesOutOwnAndPlanOnlyCoins()
{
    // Spelled differently from the catalogue's own form; both must still be recognised as the BTC
    // and ETH it leaves out.
    setCoins(kSetup, {u"btc"_s, u"ETH/USDT"_s});
    const QStringList standard =
        symbolsOf(call("GET", u"/vantorel-coins/catalog-search?search=&limit=200"_s, kSetup).json().value(u"data"_s).toArray());
    QVERIFY(!standard.contains(u"BTC"_s));
    QVERIFY(!standard.contains(u"ETH"_s));
    QVERIFY(standard.contains(u"SOL"_s));
    QVERIFY(!standard.contains(u"NOVA"_s));
    setLevel(kSetup, 1);
    const QStringList premium =
        symbolsOf(call("GET", u"/vantorel-coins/catalog-search?search=&limit=200"_s, kSetup).json().value(u"data"_s).toArray());
    QVERIFY(premium.contains(u"NOVA"_s));
    // Premium adds four coins, NOVA among them. The count holds as long as the limit of 200 cuts
    // neither list short.
    QCOMPARE(premium.size(), standard.size() + 4);
    const QStringList limited =
        symbolsOf(call("GET", u"/vantorel-coins/catalog-search?search=&limit=3"_s, kSetup).json().value(u"data"_s).toArray());
    QCOMPARE(limited, premium.mid(0, 3));
    const QStringList searched =
        symbolsOf(call("GET", u"/vantorel-coins/catalog-search?search=%20so&limit=20"_s, kSetup).json().value(u"data"_s).toArray());
    QCOMPARE(searched, QStringList{u"SOL"_s});
}

void TestStandinCoins::historyFillsAfterAddAndFollowsControl()
{
    setCoins(kSetup, {u"BTC"_s});
    QCOMPARE(call("POST", u"/vantorel-coins"_s, kSetup, symbolBody(u"ETH"_s)).status, 201);
    // Asks for the listing afresh at each call, so it shows the effect of the control call before
    // it.
    const auto filling = [this] {
        QStringList out;
        for (const QJsonValue &row : listingOf(kSetup).value(u"data"_s).toArray()) {
            if (row.toObject().value(u"history_filling"_s).toBool())
                out.append(row.toObject().value(u"symbol"_s).toString());
        }
        return out;
    };
    QCOMPARE(filling(), QStringList{u"ETH"_s});
    // With a symbol, the control call changes that coin; without one, as below, it changes every
    // coin of the account.
    m_standin->control("POST", u"/control/coins/history-filling"_s,
                       {{u"email"_s, kSetup}, {u"symbol"_s, u"ETH"_s}, {u"filling"_s, false}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    QCOMPARE(filling(), QStringList());
    m_standin->control("POST", u"/control/coins/history-filling"_s, {{u"email"_s, kSetup}, {u"filling"_s, true}});
    // The extra parentheses keep the comma in the braces from being read as the start of another
    // macro argument.
    QCOMPARE(filling(), (QStringList{u"BTC"_s, u"ETH"_s}));
    // The text "yes" is refused instead of being taken as true.
    m_standin->control("POST", u"/control/coins/history-filling"_s, {{u"email"_s, kSetup}, {u"filling"_s, u"yes"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
}

void TestStandinCoins::deletionTakesOnlyOwnCoins()
{
    setLevel(kSetup, 1);
    setCoins(kSetup, {u"BTC"_s, u"ETH"_s});
    setCoins(kTotp, {u"SOL"_s});
    const QJsonArray own = listingOf(kSetup).value(u"data"_s).toArray();
    const QString mine = QString::number(own.at(0).toObject().value(u"id"_s).toInteger());
    const QString theirs =
        QString::number(listingOf(kTotp).value(u"data"_s).toArray().at(0).toObject().value(u"id"_s).toInteger());

    // One foreign id refuses the whole request: kSetup keeps both coins, although one of the ids
    // is its own, and kTotp keeps its one.
    const HttpsAnswer mixed = call("DELETE", u"/vantorel-coins?coin_ids="_s + mine + u"&coin_ids="_s + theirs, kSetup);
    QCOMPARE(mixed.status, 404);
    QCOMPARE(mixed.json().value(u"error"_s).toObject().value(u"code"_s).toString(), u"coin_not_found_or_not_owned"_s);
    QCOMPARE(listingOf(kSetup).value(u"total"_s).toInt(), 2);
    QCOMPARE(listingOf(kTotp).value(u"total"_s).toInt(), 1);
    // Without ids the request is refused and does not mean delete everything.
    QCOMPARE(call("DELETE", u"/vantorel-coins"_s, kSetup).status, 400);

    const HttpsAnswer deleted = call("DELETE", u"/vantorel-coins?coin_ids="_s + mine, kSetup);
    QCOMPARE(deleted.status, 200);
    QCOMPARE(symbolsOf(listingOf(kSetup).value(u"data"_s).toArray()), QStringList{u"ETH"_s});
}

void TestStandinCoins::deletionKeepsTheRollingLimit()
{
    // The standard plan may remove three coins a day; a fresh account has removed none yet.
    setLevel(kTotp, 0);
    // Five coins fill the standard plan's limit and leave two after the three allowed removals,
    // enough to go over it.
    setCoins(kTotp, {u"BTC"_s, u"ETH"_s, u"SOL"_s, u"BNB"_s, u"ADA"_s});
    QStringList ids;
    for (const QJsonValue &row : listingOf(kTotp).value(u"data"_s).toArray())
        ids.append(QString::number(row.toObject().value(u"id"_s).toInteger()));
    // Positions refer to ids as read before the first removal, so they do not shift when coins go.
    // remove(0, 2) sends both ids in one request as repeated coin_ids.
    const auto remove = [this, &ids](int from, int count) {
        QStringList pairs;
        for (int i = from; i < from + count; ++i)
            pairs.append(u"coin_ids="_s + ids.at(i));
        return call("DELETE", u"/vantorel-coins?"_s + pairs.join(u'&'), kTotp);
    };
    QCOMPARE(remove(0, 2).status, 200);
    // Two removed plus two makes four, over the limit of three, so the request is refused as a
    // whole and three coins remain.
    const HttpsAnswer over = remove(2, 2);
    QCOMPARE(over.status, 429);
    const QJsonObject error = over.json().value(u"error"_s).toObject();
    QCOMPARE(error.value(u"code"_s).toString(), u"coin_deletion_limit_exceeded"_s);
    QCOMPARE(error.value(u"params"_s).toObject().value(u"limit"_s).toInt(), 3);
    QVERIFY(error.value(u"params"_s).toObject().value(u"next_allowed_at"_s).isString());
    QVERIFY(error.value(u"params"_s).toObject().value(u"last_change_at"_s).isString());
    QCOMPARE(listingOf(kTotp).value(u"total"_s).toInt(), 3);
    // The refused request did not count: two plus one makes three, which is still allowed. The
    // fourth is refused.
    QCOMPARE(remove(2, 1).status, 200);
    QCOMPARE(remove(3, 1).status, 429);
}

void TestStandinCoins::everyRouteNeedsAToken_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("list") << QByteArray("GET") << u"/vantorel-coins"_s;
    QTest::newRow("listing") << QByteArray("GET") << u"/vantorel-coins/listing"_s;
    QTest::newRow("delete") << QByteArray("DELETE") << u"/vantorel-coins?coin_ids=1"_s;
    QTest::newRow("catalogue") << QByteArray("GET") << u"/vantorel-coins/catalog-search?search=&limit=20"_s;
    QTest::newRow("validate") << QByteArray("GET") << u"/vantorel-coin-validate?symbol=BTC"_s;
    QTest::newRow("add") << QByteArray("POST") << u"/vantorel-coins"_s;
}

void TestStandinCoins::everyRouteNeedsAToken()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    // The body goes along with each method; BTC would be a valid symbol for the add route, so the
    // missing token is what the 401 answers.
    QCOMPARE(httpsCall(method, m_standin->backendUrl() + path, QString(), symbolBody(u"BTC"_s)).status, 401);
    QCOMPARE(httpsCall(method, m_standin->backendUrl() + path, u"not-a-token"_s, symbolBody(u"BTC"_s)).status, 401);
}

void TestStandinCoins::tickerPriceOfOneSymbol_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("status");
    QTest::newRow("listed") << u"BTCUSDT"_s << 200;
    QTest::newRow("unknown") << u"ZZZUSDT"_s << 400;
    QTest::newRow("base alone") << u"BTC"_s << 400;
}

void TestStandinCoins::tickerPriceOfOneSymbol()
{
    QFETCH(QString, symbol);
    QFETCH(int, status);
    // Needs no token and wants the full market symbol: "BTCUSDT" is found, "BTC" alone is not.
    const HttpsAnswer answer = httpsCall("GET", m_standin->futuresRestUrl() + u"/fapi/v2/ticker/price?symbol="_s + symbol);
    QCOMPARE(answer.status, status);
    if (status == 200) {
        QCOMPARE(answer.json().value(u"symbol"_s).toString(), symbol);
        // The price has to be a string: a JSON number would give an empty toString(), then 0, and
        // fail.
        QVERIFY(answer.json().value(u"price"_s).toString().toDouble() > 0);
    } else {
        QCOMPARE(answer.json().value(u"code"_s).toInt(), -1121);
    }
}

QTEST_GUILESS_MAIN(TestStandinCoins)
#include "test_standin_coins.moc"
