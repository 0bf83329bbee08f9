#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// The accounts are divided by use: kDemo and kAdmin are only read, kTotp takes the role changes,
// and kSetup takes the refused changes and the new coin lists.
const QString kDemo = u"demo@vantorel.local"_s;
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kTotp = u"totp@vantorel.local"_s;
const QString kSetup = u"setup@vantorel.local"_s;
const QString kSso = u"sso@vantorel.local"_s;
// Kept in the order /generic/tables must return them, since tablesListedByRole compares lists and
// not sets.
const QStringList kPublicTables{u"scanner_summary"_s, u"scanner_signals"_s, u"market_symbols"_s,
                                 u"announcements_archive"_s, u"strategy_presets"_s};

// Keeps order and duplicates. An entry without a symbol adds an empty string, so the result stays
// as long as the array.
QStringList symbolsOf(const QJsonArray &coins)
{
    QStringList symbols;
    for (const QJsonValue &coin : coins)
        symbols.append(coin.toObject().value(u"symbol"_s).toString());
    return symbols;
}
} // namespace

// The dashboard's roles and coins, and who may read the generic tables and the daily report.
class TestStandinDashboard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dashboardRoles_data();
    void dashboardRoles();
    void vipControlRefusesOtherLevels_data();
    void vipControlRefusesOtherLevels();
    void coinsOfEachAccount_data();
    void coinsOfEachAccount();
    void controlReplacesCoins_data();
    void controlReplacesCoins();
    void tablesListedByRole_data();
    void tablesListedByRole();
    void accessOfEachRoute_data();
    void accessOfEachRoute();

private:
    QString token(const QString &email);
    HttpsAnswer get(const QString &path, const QString &email);

    std::unique_ptr<StandinProcess> m_standin;
    QHash<QString, QString> m_tokens;
};

void TestStandinDashboard::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    // sso@ stands for the sub-administrators from here on.
    m_standin->control("POST", u"/control/users/"_s + kSso, {{u"is_subadmin"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// An empty address gives an empty token, for requests that send none. Reuse also means roles are
// read with a token older than the change: kTotp gets its token at level 2, and the next row must
// see level 1 with that same token.
QString TestStandinDashboard::token(const QString &email)
{
    if (email.isEmpty())
        return {};
    if (!m_tokens.contains(email)) {
        m_tokens.insert(email, m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, email}})
                                   .value(u"token"_s)
                                   .toString());
    }
    return m_tokens.value(email);
}

HttpsAnswer TestStandinDashboard::get(const QString &path, const QString &email)
{
    return httpsCall("GET", m_standin->backendUrl() + path, token(email));
}

void TestStandinDashboard::dashboardRoles_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QJsonObject>("change"); // sent to the control listener first, when not empty
    QTest::addColumn<QJsonObject>("expected");

    const auto roles = [](bool admin, bool subadmin, int vip) {
        return QJsonObject{{u"is_admin"_s, admin}, {u"is_subadmin"_s, subadmin}, {u"is_vip"_s, vip}};
    };
    QTest::newRow("demo as seeded") << kDemo << QJsonObject() << roles(false, false, 0);
    QTest::newRow("admin as seeded") << kAdmin << QJsonObject() << roles(true, false, 0);
    // The kTotp rows form a chain and must stay in this order: level 2, then 1, then is_admin
    // alone, which must leave the level at 1, then both back to false and 0.
    QTest::newRow("vip 2") << kTotp << QJsonObject{{u"is_vip"_s, 2}} << roles(false, false, 2);
    QTest::newRow("vip 1 keeps the flags") << kTotp << QJsonObject{{u"is_vip"_s, 1}} << roles(false, false, 1);
    QTest::newRow("flag change keeps vip") << kTotp << QJsonObject{{u"is_admin"_s, true}} << roles(true, false, 1);
    QTest::newRow("both at once") << kTotp << QJsonObject{{u"is_admin"_s, false}, {u"is_vip"_s, 0}}
                                  << roles(false, false, 0);
    QTest::newRow("sub-administrator") << kSso << QJsonObject() << roles(false, true, 0);
}

void TestStandinDashboard::dashboardRoles()
{
    QFETCH(QString, email);
    QFETCH(QJsonObject, change);
    QFETCH(QJsonObject, expected);

    if (!change.isEmpty()) {
        const QJsonObject profile = m_standin->control("POST", u"/control/users/"_s + email, change);
        QCOMPARE(m_standin->lastControlStatus(), 200);
        QCOMPARE(profile.value(u"is_vip"_s), expected.value(u"is_vip"_s));
    }
    const HttpsAnswer answer = get(u"/dashboard-data"_s, email);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.json(), expected);
}

// dashboardRoles has levels 0, 1 and 2 accepted. These rows lie outside that range, between two
// levels, or are not numbers at all, such as the text "2". A default QJsonValue is null, so the
// key is still sent.
void TestStandinDashboard::vipControlRefusesOtherLevels_data()
{
    QTest::addColumn<QJsonValue>("level");
    QTest::newRow("3") << QJsonValue(3);
    QTest::newRow("-1") << QJsonValue(-1);
    QTest::newRow("1.5") << QJsonValue(1.5);
    QTest::newRow("text") << QJsonValue(u"2"_s);
    QTest::newRow("bool") << QJsonValue(true);
    QTest::newRow("null") << QJsonValue();
}

void TestStandinDashboard::vipControlRefusesOtherLevels()
{
    QFETCH(QJsonValue, level);
    // toInt returns the given -1 when the value is missing or not a whole number. Had 1.5 been
    // stored, the second reading would be -1 and differ from a level of 0, 1 or 2.
    const int before = get(u"/dashboard-data"_s, kSetup).json().value(u"is_vip"_s).toInt(-1);
    // The flag beside it must not be stored either.
    m_standin->control("POST", u"/control/users/"_s + kSetup, {{u"is_vip"_s, level}, {u"is_admin"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
    const QJsonObject after = get(u"/dashboard-data"_s, kSetup).json();
    QCOMPARE(after.value(u"is_vip"_s).toInt(-1), before);
    QCOMPARE(after.value(u"is_admin"_s), QJsonValue(false));
}

// Symbols must come back in the spelling and order shown here: btc, ETHUSDT and SOL/USDT are not
// brought to one form.
void TestStandinDashboard::coinsOfEachAccount_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("symbols");
    QTest::newRow("demo, written mixed") << kDemo << QStringList{u"btc"_s, u"ETHUSDT"_s, u"SOL/USDT"_s};
    QTest::newRow("admin") << kAdmin << QStringList{u"BTCUSDT"_s, u"ETH/USDT"_s, u"bnb"_s};
    QTest::newRow("sso without coins") << kSso << QStringList();
    QTest::newRow("totp without coins") << kTotp << QStringList();
}

void TestStandinDashboard::coinsOfEachAccount()
{
    QFETCH(QString, email);
    QFETCH(QStringList, symbols);

    const HttpsAnswer answer = get(u"/vantorel-coins"_s, email);
    QCOMPARE(answer.status, 200);
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    // array() on a JSON object gives an empty array, so without this check an answer of the wrong
    // shape would pass for the accounts without coins.
    QVERIFY(document.isArray());
    const QJsonArray coins = document.array();
    QCOMPARE(symbolsOf(coins), symbols);
    QSet<qint64> ids;
    for (const QJsonValue &value : coins) {
        const QJsonObject coin = value.toObject();
        // keys() returns the names sorted, so the expected list is alphabetical. An extra key
        // fails too.
        QCOMPARE(coin.keys(), QStringList({u"created_at"_s, u"id"_s, u"symbol"_s}));
        QVERIFY(coin.value(u"id"_s).isDouble());
        ids.insert(coin.value(u"id"_s).toInteger());
        QVERIFY(QDateTime::fromString(coin.value(u"created_at"_s).toString(), Qt::ISODate).isValid());
    }
    // A set drops repeats, so equal sizes mean that each id is unique: ids 1, 2, 2 would give 2
    // against 3.
    QCOMPARE(ids.size(), coins.size());
}

void TestStandinDashboard::controlReplacesCoins_data()
{
    // Rows run in order on one account, so each replaces the list the row before left.
    QTest::addColumn<QStringList>("symbols");
    QTest::newRow("first list") << QStringList{u"xrp"_s, u"DOGE/USDT"_s, u"ADAUSDT"_s};
    QTest::newRow("shorter list replaces") << QStringList{u"LINKUSDT"_s};
    QTest::newRow("same symbol twice") << QStringList{u"avax"_s, u"avax"_s};
    QTest::newRow("empty list clears") << QStringList();
}

// Reads the new list in three places, the answer to the change, the control listener and the
// account's own route, and each must match in order, spelling and repeats.
void TestStandinDashboard::controlReplacesCoins()
{
    QFETCH(QStringList, symbols);

    const QJsonObject stored = m_standin->control(
        "POST", u"/control/coins"_s, {{u"email"_s, kSetup}, {u"symbols"_s, QJsonArray::fromStringList(symbols)}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    QCOMPARE(symbolsOf(stored.value(u"coins"_s).toArray()), symbols);
    QCOMPARE(symbolsOf(m_standin->control("GET", u"/control/coins?email="_s + kSetup).value(u"coins"_s).toArray()),
             symbols);
    QCOMPARE(symbolsOf(QJsonDocument::fromJson(get(u"/vantorel-coins"_s, kSetup).body).array()), symbols);
    // Another account's list stays as it was.
    QCOMPARE(symbolsOf(QJsonDocument::fromJson(get(u"/vantorel-coins"_s, kDemo).body).array()),
             QStringList({u"btc"_s, u"ETHUSDT"_s, u"SOL/USDT"_s}));

    m_standin->control("POST", u"/control/coins"_s, {{u"email"_s, u"nobody@vantorel.local"_s}, {u"symbols"_s, QJsonArray()}});
    QCOMPARE(m_standin->lastControlStatus(), 404);
    m_standin->control("POST", u"/control/coins"_s, {{u"email"_s, kSetup}, {u"symbols"_s, QJsonArray{u"btc"_s, 7}}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
}

void TestStandinDashboard::tablesListedByRole_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("ids");
    const QStringList everything = QStringList{u"strategy_trades"_s} + kPublicTables;
    QTest::newRow("plain user") << kDemo << kPublicTables;
    QTest::newRow("administrator") << kAdmin << everything;
    QTest::newRow("sub-administrator") << kSso << everything;
}

void TestStandinDashboard::tablesListedByRole()
{
    QFETCH(QString, email);
    QFETCH(QStringList, ids);

    const HttpsAnswer answer = get(u"/generic/tables"_s, email);
    QCOMPARE(answer.status, 200);
    QStringList listed;
    for (const QJsonValue &value : QJsonDocument::fromJson(answer.body).array()) {
        listed.append(value.toObject().value(u"id"_s).toString());
        QVERIFY(!value.toObject().value(u"name"_s).toString().trimmed().isEmpty());
    }
    QCOMPARE(listed, ids);
}

void TestStandinDashboard::accessOfEachRoute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("email"); // empty: no token; "unknown": a token never issued
    QTest::addColumn<int>("status");

    // Taken in UTC to agree with timezone=UTC in the report's path. At UTC+2, 00:30 on the 2nd is
    // still the 1st in UTC, so a local date would be a day ahead.
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const struct { QString path; bool staff; } routes[] = {
        {u"/dashboard-data"_s, false},
        {u"/vantorel-coins"_s, false},
        {u"/generic/tables"_s, false},
        {u"/generic/data/market_symbols"_s, false},
        {u"/generic/data/strategy_trades"_s, true},
        {u"/generic/data/strategy_trades?status=open"_s, true},
        {u"/generic/daily-report?date="_s + today + u"&timezone=UTC"_s, true},
    };
    for (const auto &route : routes) {
        const QByteArray name = route.path.toUtf8();
        QTest::addRow("%s, no token", name.constData()) << route.path << QString() << 401;
        QTest::addRow("%s, unknown token", name.constData()) << route.path << u"unknown"_s << 401;
        // 401 stands for a missing or unknown token, 403 for a known account without the right.
        // Only the plain user's result depends on the staff flag.
        QTest::addRow("%s, plain user", name.constData()) << route.path << kDemo << (route.staff ? 403 : 200);
        QTest::addRow("%s, sub-administrator", name.constData()) << route.path << kSso << 200;
        QTest::addRow("%s, administrator", name.constData()) << route.path << kAdmin << 200;
    }
}

void TestStandinDashboard::accessOfEachRoute()
{
    QFETCH(QString, path);
    QFETCH(QString, email);
    QFETCH(int, status);

    // The word "unknown" must not reach token, which would ask the control listener for an account
    // of that name and keep the result.
    const QString bearer = email == u"unknown"_s ? u"bm90LWEtdG9rZW4tdGhhdC13YXMtaXNzdWVk"_s : token(email);
    const HttpsAnswer answer = httpsCall("GET", m_standin->backendUrl() + path, bearer);
    QCOMPARE(answer.status, status);
    // The 401 body is fixed to the letter. For 403 only the shape counts: a single detail key with
    // some text.
    if (status == 401)
        QCOMPARE(answer.json(), QJsonObject({{u"detail"_s, u"Not authenticated"_s}}));
    if (status == 403) {
        QCOMPARE(answer.json().keys(), QStringList{u"detail"_s});
        QVERIFY(!answer.json().value(u"detail"_s).toString().isEmpty());
    }
}

// The generated main creates a QCoreApplication, so no display is needed. The .moc include below
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStandinDashboard)
#include "test_standin_dashboard.moc"
