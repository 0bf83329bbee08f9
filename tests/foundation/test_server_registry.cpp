/*
 * Tests how the application finds its server: it reads a list of regions, probes each one's
 * /health, takes the fastest or the preferred one, and checks the session on /profile before
 * moving. init() gives every test an empty preferences file and one local TLS server as the
 * build's own address; more such servers play the regions, and their delays and statuses decide
 * the outcome. A test scripts the replies, runs a registry task to its end and compares what must
 * agree: the registry's region, the process-wide API address and the stored preference. Two
 * process-wide hooks count ended sessions and server changes.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/net/request_hooks.h"
#include "foundation/servers/server_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/region_texts.h"
#include "log_capture.h"
#include "standin_process.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::LogCapture;
using vantorel::test::StandinProcess;
using vantorel::test::TlsFixtureServer;

namespace {
// Spelled out here so that tests can store values before a registry exists and read them
// afterwards. They must equal the keys the registry uses, or those tests would start from an empty
// store.
const QString kPreferenceKey = u"server_region_preference_v1"_s;
const QString kRegistryKey = u"server_region_registry_v1"_s;

// The default sort order of 100 is also what the parser gives an entry without one, so leaving the
// argument out does not favour a region.
QJsonObject regionEntry(const QString &code, const QString &name, const QString &baseUrl, int sortOrder = 100,
                        bool isDefault = false)
{
    return QJsonObject{{u"region_code"_s, code},     {u"display_name"_s, name}, {u"base_url"_s, baseUrl},
                       {u"sort_order"_s, sortOrder}, {u"is_default"_s, isDefault}};
}

// Sets the body only and leaves the rest of the reply at its defaults.
TlsFixtureServer::Reply listReply(const QJsonArray &entries)
{
    return {.body = QJsonDocument(entries).toJson(QJsonDocument::Compact)};
}

// The healthy and unhealthy replies differ in status and in body, so a probe that looks at either
// can tell them apart.
const TlsFixtureServer::Reply kHealthy{.body = R"({"status":"ok"})"};
const TlsFixtureServer::Reply kUnhealthy{.status = 503, .body = R"({"status":"down"})"};

// Keeps the order of the list, so one comparison checks both which regions are present and how
// they are sorted.
QStringList codesOf(const QList<ServerRegion> &regions)
{
    QStringList codes;
    for (const ServerRegion &region : regions)
        codes.append(region.regionCode());
    return codes;
}

// For entries known to be valid: value() throws if the parser refused the entry.
ServerRegion parsed(const QJsonObject &entry)
{
    return parseServerRegion(entry).value();
}
} // namespace

class ServerRegistryTest final : public QObject
{
    Q_OBJECT

private:
    // The directory is declared before the store that keeps its file in it, and cleanup releases
    // them in the opposite order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_prefs;
    // A child of the test object like the region servers, so cleanup deletes it with them and init
    // makes a new one.
    TlsFixtureServer *m_home = nullptr; // the build's own address and first list source
    // Counted by the hooks set in init and put back to 0 there, so every row starts from nothing.
    int m_unauthorized = 0;
    int m_serverChanges = 0;

    // Starts a server that passes the health probe and accepts any session unless told otherwise.
    // A later reply() for the same path replaces the answer, which tests use to make /profile
    // refuse.
    TlsFixtureServer *addRegionServer(const TlsFixtureServer::Reply &health = kHealthy)
    {
        auto *server = new TlsFixtureServer(this);
        // This helper returns a value, so the QVERIFY family, which returns nothing on failure,
        // cannot be used here.
        if (!server->listen())
            qFatal("fixture server did not listen");
        server->reply("/health", health);
        server->reply("/profile", {.body = R"({"email":"ann@example.com"})"});
        return server;
    }

    // A second call gives another registry over the same preferences, which is how a restart of
    // the application is played.
    std::unique_ptr<ServerRegistry> makeRegistry(bool production = true)
    {
        return std::make_unique<ServerRegistry>(
            *m_prefs, ServerRegistry::Options{.production = production, .buildBaseUrl = m_home->baseUrl()});
    }

    // Compares the whole path, so requests for other paths on the same server are not counted.
    static int count(const TlsFixtureServer *server, const QByteArray &path)
    {
        int found = 0;
        for (const auto &request : server->requests)
            found += request.path == path ? 1 : 0;
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // A fresh directory for each row keeps a stored preference or region list from reaching
        // the next one.
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_home = new TlsFixtureServer(this);
        QVERIFY(m_home->listen());
        m_home->reply("/health", kHealthy);
        // Requests start at the build's own address, as in a fresh process.
        setAllowedBaseUrls({m_home->baseUrl()});
        QVERIFY(setApiBaseUrl(m_home->baseUrl()));
        m_unauthorized = 0;
        m_serverChanges = 0;
        // The hooks capture this test object and are process-wide, so cleanup has to replace them
        // with empty ones.
        setUnauthorizedHook([this] { ++m_unauthorized; });
        setServerChangedHook([this] { ++m_serverChanges; });
    }

    void cleanup()
    {
        // The hooks go first, so nothing that happens during the rest of the cleanup is counted.
        // Registries are locals of the tests and are already gone when their servers are deleted
        // here.
        setUnauthorizedHook({});
        setServerChangedHook({});
        resetApiBaseUrlState();
        qDeleteAll(findChildren<TlsFixtureServer *>());
        m_prefs.reset();
        m_dir.reset();
    }

    void parsesRegionEntries_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        // In rows where valid is false the later columns are fillers; the test returns before it
        // reads them.
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<bool>("isDefault");

        const QString url = u"https://eu.example.com"_s;
        // Ends in two slashes, and both must go; removing only one would leave an address that
        // differs from the plain one.
        QJsonObject full = regionEntry(u"europe"_s, u" Europe "_s, url + u"//"_s, 20, true);
        QTest::newRow("complete, trailing slashes removed") << full << true << u"europe"_s << url << 20 << true;
        QJsonObject noOrder = regionEntry(u"europe"_s, u"Europe"_s, url);
        noOrder.remove(u"sort_order"_s);
        QTest::newRow("sort order absent") << noOrder << true << u"europe"_s << url << 100 << false;
        QJsonObject nullOrder = noOrder;
        // The key is present here with a JSON null, another case than the missing key above, but
        // both must give 100.
        nullOrder.insert(u"sort_order"_s, QJsonValue());
        QTest::newRow("sort order null") << nullOrder << true << u"europe"_s << url << 100 << false;
        // The fraction is cut off, not rounded: 7.9 gives 7 and not 8.
        QTest::newRow("fraction of sort order dropped")
            << QJsonObject{{u"region_code"_s, u"europe"_s}, {u"display_name"_s, u"E"_s}, {u"base_url"_s, url},
                           {u"sort_order"_s, 7.9}}
            << true << u"europe"_s << url << 7 << false;
        // Blanks around the code are removed as well, so this ends as hong_kong.
        QTest::newRow("capitals lowered") << regionEntry(u" Hong_Kong "_s, u"HK"_s, url) << true << u"hong_kong"_s
                                          << url << 100 << false;
        QJsonObject textDefault = regionEntry(u"europe"_s, u"Europe"_s, url);
        // The text "true" is not the boolean true, so the region does not become the default.
        textDefault.insert(u"is_default"_s, u"true"_s);
        QTest::newRow("default only when exactly true") << textDefault << true << u"europe"_s << url << 100 << false;
        // From here on the entries are refused. A code may have neither a hyphen nor a leading
        // digit, and one letter is too short; the underscore in hong_kong above is allowed.
        QTest::newRow("hyphen in code") << regionEntry(u"eu-west"_s, u"Europe"_s, url) << false << QString()
                                        << QString() << 0 << false;
        QTest::newRow("one-letter code") << regionEntry(u"e"_s, u"Europe"_s, url) << false << QString() << QString()
                                         << 0 << false;
        QTest::newRow("code starting with a digit") << regionEntry(u"1eu"_s, u"Europe"_s, url) << false << QString()
                                                    << QString() << 0 << false;
        // The name holds two blanks and counts as empty, since it is judged after trimming.
        QTest::newRow("empty display name") << regionEntry(u"europe"_s, u"  "_s, url) << false << QString()
                                            << QString() << 0 << false;
        // A base address must be https with a host and nothing more: the next rows add a path,
        // user information and a query, and each one alone is enough to refuse it.
        QTest::newRow("plain http") << regionEntry(u"europe"_s, u"Europe"_s, u"http://eu.example.com"_s) << false
                                    << QString() << QString() << 0 << false;
        QTest::newRow("with a path") << regionEntry(u"europe"_s, u"Europe"_s, url + u"/api"_s) << false << QString()
                                     << QString() << 0 << false;
        QTest::newRow("with user-info") << regionEntry(u"europe"_s, u"Europe"_s, u"https://u:p@eu.example.com"_s)
                                        << false << QString() << QString() << 0 << false;
        QTest::newRow("with a query") << regionEntry(u"europe"_s, u"Europe"_s, url + u"?x=1"_s) << false << QString()
                                      << QString() << 0 << false;
    }

    void parsesRegionEntries()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, valid);
        const std::optional<ServerRegion> region = parseServerRegion(entry);
        QCOMPARE(region.has_value(), valid);
        // An empty result is the whole expectation here, and the checks below would dereference
        // it.
        if (!valid)
            return;
        QFETCH(QString, code);
        QFETCH(QString, baseUrl);
        QFETCH(int, sortOrder);
        QFETCH(bool, isDefault);
        QCOMPARE(region->regionCode(), code);
        QCOMPARE(region->baseUrl(), baseUrl);
        QCOMPARE(region->sortOrder(), sortOrder);
        QCOMPARE(region->isDefault(), isDefault);
        // These entries carry no display_names, so the English name must have been filled in from
        // the display name.
        QCOMPARE(region->displayNames().value(u"en"_s), region->displayName());
    }

    void sortOrderOfAnotherKindFailsTheEntry()
    {
        // A wrong kind of sort order is treated differently from a bad code or address: it throws
        // instead of giving an empty result, and the list loader logs it as a failure.
        QJsonObject entry = regionEntry(u"europe"_s, u"Europe"_s, u"https://eu.example.com"_s);
        entry.insert(u"sort_order"_s, u"3"_s);
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, parseServerRegion(entry));
    }

    void localizedRegionName_data()
    {
        QTest::addColumn<QJsonObject>("names");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        // French is not among the languages kept; it is here to show that its name is dropped.
        const QJsonObject all{{u"en"_s, u"Hong Kong"_s}, {u"ms"_s, u"Hong Kong MS"_s}, {u"zh"_s, u"香港简"_s},
                              {u"zh_Hant"_s, u"香港繁"_s}, {u"fr"_s, u"ignored"_s}};
        const QJsonObject noHant{{u"zh"_s, u"香港简"_s}};
        QTest::newRow("traditional by script") << all << u"zh_Hant"_s << u"香港繁"_s;
        // This tag and the next one name no script, so the place alone has to lead to the
        // traditional name.
        QTest::newRow("traditional by Taiwan") << all << u"zh_TW"_s << u"香港繁"_s;
        QTest::newRow("traditional by Macau") << all << u"zh_MO"_s << u"香港繁"_s;
        QTest::newRow("simplified") << all << u"zh_Hans_CN"_s << u"香港简"_s;
        QTest::newRow("malay") << all << u"ms_MY"_s << u"Hong Kong MS"_s;
        // Without a traditional name the other Chinese one is used before any fallback to English
        // or the display name.
        QTest::newRow("traditional falls back to zh") << noHant << u"zh_HK"_s << u"香港简"_s;
        // The result is the English name and not the entry's display name HK, which shows the
        // order of the fallbacks.
        QTest::newRow("unknown key not kept") << all << u"fr"_s << u"Hong Kong"_s;
        // A blank name counts as missing. With no English name given either, the display name is
        // what remains.
        QTest::newRow("falls back to display name") << QJsonObject{{u"ms"_s, u"  "_s}} << u"ms"_s << u"HK"_s;
    }

    void localizedRegionName()
    {
        QFETCH(QJsonObject, names);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QJsonObject entry = regionEntry(u"hong_kong"_s, u"HK"_s, u"https://hk.example.com"_s);
        entry.insert(u"display_names"_s, names);
        const ServerRegion region = parsed(entry);
        // The namespace is written out because this test slot has the same name and would hide the
        // function.
        QCOMPARE(vantorel::localizedRegionName(region, LocaleTag::parse(locale)), expected);
    }

    void ranksByLatencyThenDefaultThenOrder_data()
    {
        QTest::addColumn<QList<qint64>>("latencies"); // of aa (sort 30), bb (default, sort 20), cc (sort 10)
        QTest::addColumn<QStringList>("expected");
        // At 80, 120 and 200 ms the order is bb, aa, cc, so the sort orders of 20, 30 and 10 play
        // no part while the latencies differ.
        QTest::newRow("faster first") << QList<qint64>{120, 80, 200} << QStringList{u"bb"_s, u"aa"_s, u"cc"_s};
        // All at 50 ms: bb leads as the default although cc sorts before it, then cc with 10 comes
        // before aa with 30.
        QTest::newRow("equal latency: default first, then sort order")
            << QList<qint64>{50, 50, 50} << QStringList{u"bb"_s, u"cc"_s, u"aa"_s};
        // -1 stands for a region without a measurement; it is left out of the map, and so bb must
        // be missing from the result even though it is the default.
        QTest::newRow("without a latency left out") << QList<qint64>{40, -1, 30} << QStringList{u"cc"_s, u"aa"_s};
    }

    void ranksByLatencyThenDefaultThenOrder()
    {
        QFETCH(QList<qint64>, latencies);
        QFETCH(QStringList, expected);
        const QList<ServerRegion> regions{parsed(regionEntry(u"aa"_s, u"A"_s, u"https://a.example.com"_s, 30)),
                                          parsed(regionEntry(u"bb"_s, u"B"_s, u"https://b.example.com"_s, 20, true)),
                                          parsed(regionEntry(u"cc"_s, u"C"_s, u"https://c.example.com"_s, 10))};
        RegionLatencies measured;
        for (qsizetype i = 0; i < regions.size(); ++i) {
            // A region that gave no answer has no entry in the map, rather than one with a special
            // value.
            if (latencies.at(i) >= 0)
                measured.insert(regions.at(i).regionCode(), latencies.at(i));
        }
        QCOMPARE(codesOf(orderByLatency(regions, measured)), expected);
    }

    void loadSortsListAndKeepsCopy()
    {
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        // Five items of which three are usable: the bad code and the bare number are skipped
        // without spoiling the list. Europe and Asia share order 10 and arrive with Europe first,
        // so the expected order cannot come from the reply alone.
        m_home->reply("/app-regions", listReply({
                                          regionEntry(u"america"_s, u"America"_s, m_home->baseUrl(), 30),
                                          regionEntry(u"europe"_s, u"Zeta Europe"_s, europe->baseUrl(), 10),
                                          regionEntry(u"asia"_s, u"Alpha Asia"_s, asia->baseUrl(), 10),
                                          regionEntry(u"bad-code"_s, u"Bad"_s, asia->baseUrl(), 1),
                                          5,
                                      }));
        auto registry = makeRegistry();

        // Loads the list without probing or choosing a region, which is the part of the start
        // tested here.
        QVERIFY(test::runTask(registry->loadServerRegistry()));

        QCOMPARE(codesOf(registry->regions()), (QStringList{u"asia"_s, u"europe"_s, u"america"_s}));
        QVERIFY(registry->hasRegionChoice());
        // America uses the home server's address, so the build address and three regions make
        // three different addresses, not four.
        QCOMPARE(allowedBaseUrls().size(), 3);
        // Compared as text, because reading it back as JSON would lose the order of the members.
        const QString cached = m_prefs->getString(kRegistryKey).value_or(QString());
        // Members in their fixed order. (Plain literals: moc miscounts braces in prefixed raw strings.)
        QVERIFY2(cached.startsWith(u"[{\"region_code\":\"asia\",\"display_name\":\"Alpha Asia\",\"display_names\":"_s),
                 qPrintable(cached));
        QVERIFY(cached.contains(u",\"is_default\":false,\"sort_order\":10}"_s));

        // Stands for the next start: it reads the kept copy from the preferences and must get
        // equal regions in the same order.
        auto next = makeRegistry();
        QVERIFY(next->loadCachedServerRegistry());
        QCOMPARE(next->regions(), registry->regions());
    }

    void loadMovesToNextCandidate_data()
    {
        QTest::addColumn<QByteArray>("homeBody");
        QTest::addColumn<int>("homeStatus");
        QTest::addColumn<bool>("logged");
        // Wraps one entry as a whole list. When that entry is refused no region is left, and the
        // reply counts as no list at all.
        const auto single = [](QJsonObject entry) { return QJsonDocument(QJsonArray{entry}).toJson(); };
        const QString url = u"https://e.example.com"_s;
        QJsonObject textOrder = regionEntry(u"europe"_s, u"E"_s, url);
        textOrder.insert(u"sort_order"_s, u"1"_s);
        QTest::newRow("only entry has a hyphen") << single(regionEntry(u"eu-west"_s, u"E"_s, url)) << 200 << false;
        QTest::newRow("only entry has no name") << single(regionEntry(u"europe"_s, u""_s, url)) << 200 << false;
        QTest::newRow("only entry is plain http")
            << single(regionEntry(u"europe"_s, u"E"_s, u"http://e.example.com"_s)) << 200 << false;
        // An object that contains a list is refused too; the list must be the outermost value.
        QTest::newRow("not a list") << QByteArray(R"({"regions":[]})") << 200 << false;
        QTest::newRow("server error") << QByteArray(R"({"detail":"down"})") << 500 << false;
        // This entry throws while it is parsed, unlike the ones above, which are only dropped.
        // That is why this row alone expects a log line.
        QTest::newRow("sort order of another kind") << single(textOrder) << 200 << true;
    }

    void loadMovesToNextCandidate()
    {
        QFETCH(QByteArray, homeBody);
        QFETCH(int, homeStatus);
        QFETCH(bool, logged);
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        const QJsonArray good{regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl(), 10),
                              regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl(), 20)};
        // The kept list names only Asia, which makes Asia's address known as a further source. The
        // fresh list has Europe too, so the final comparison shows that it came from Asia's reply
        // and not from the copy.
        m_prefs->setString(kRegistryKey, QString::fromUtf8(QJsonDocument(QJsonArray{good.at(0)}).toJson()));
        asia->reply("/app-regions", listReply(good));
        m_home->reply("/app-regions", {.status = homeStatus, .body = homeBody});
        auto registry = makeRegistry();
        QVERIFY(registry->loadCachedServerRegistry());
        // Starts after the kept list has been read, so only lines from the load itself are
        // captured.
        LogCapture log;

        QVERIFY(test::runTask(registry->loadServerRegistry()));

        QCOMPARE(codesOf(registry->regions()), (QStringList{u"asia"_s, u"europe"_s}));
        // Home was asked once and not tried again before the next candidate.
        QCOMPARE(count(m_home, "/app-regions"), 1);
        const QString expectedLine = u"API server registry load failed for "_s + m_home->baseUrl() + u": "_s;
        // The line is looked for by its beginning up to the address, so the wording of the reason
        // is left open.
        QCOMPARE(!log.lines.filter(expectedLine).isEmpty(), logged);
    }

    void startFallsBackToCachedListWhenBackendGivesNone()
    {
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        // Stored before the registry is made, as if an earlier run had left it.
        m_prefs->setString(kRegistryKey, QString::fromUtf8(QJsonDocument(QJsonArray{
            regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl(), 10),
            regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl(), 20)}).toJson()));
        m_home->reply("/app-regions", {.status = 503});
        auto registry = makeRegistry();

        test::runTask(registry->initServerRegistry());

        QCOMPARE(codesOf(registry->regions()), (QStringList{u"asia"_s, u"europe"_s}));
        // The kept list is good enough to choose from, so no error status remains.
        QVERIFY(!registry->status());
        QVERIFY(registry->currentRegionCode());
        // Both regions are equally quick and either may win, so the address is compared through
        // whichever code was chosen.
        QCOMPARE(currentApiBaseUrl(), registry->findRegion(registry->currentRegionCode())->baseUrl());
        // Moving from the build address to the chosen region counts as one change.
        QCOMPARE(m_serverChanges, 1);
    }

    void startWithoutAnyListStaysOnBuildAddress()
    {
        // No list is stored either, so neither the backend nor the preferences can give a region.
        m_home->reply("/app-regions", {.status = 404});
        auto registry = makeRegistry();

        test::runTask(registry->initServerRegistry());

        QCOMPARE(registry->status(), std::optional(u"registry_unavailable"_s));
        QVERIFY(registry->regions().isEmpty());
        QVERIFY(!registry->canSelectRegion());
        QCOMPARE(currentApiBaseUrl(), m_home->baseUrl());
    }

    void automaticChoiceTakesFastestHealthyRegion()
    {
        // The region at 4.5 seconds is also the default and first in sort order, so it would win
        // if anything but its latency counted. It must end without a latency, just like the
        // failing one.
        TlsFixtureServer *beyondLimit = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 4500});
        TlsFixtureServer *failing = addRegionServer(kUnhealthy);
        TlsFixtureServer *slower = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 400});
        TlsFixtureServer *fast = addRegionServer();
        m_home->reply("/app-regions", listReply({
                                          regionEntry(u"beyond"_s, u"Beyond"_s, beyondLimit->baseUrl(), 1, true),
                                          regionEntry(u"failing"_s, u"Failing"_s, failing->baseUrl(), 2),
                                          regionEntry(u"slower"_s, u"Slower"_s, slower->baseUrl(), 3),
                                          regionEntry(u"fast"_s, u"Fast"_s, fast->baseUrl(), 4),
                                      }));
        auto registry = makeRegistry();
        int slowNotices = 0;
        // The notifier refers to a local counter, so it is removed right after the run, before any
        // check can return from the test.
        setSlowServerNotifier([&slowNotices] { ++slowNotices; });

        test::runTask(registry->initServerRegistry());
        setSlowServerNotifier({});

        QCOMPARE(registry->currentRegionCode(), std::optional(u"fast"_s));
        QCOMPARE(currentApiBaseUrl(), fast->baseUrl());
        QCOMPARE(registry->preference(), u"automatic"_s);
        const RegionLatencies latencies = registry->latencies();
        // Two of the four regions have a measurement: the late one and the one answering 503 are
        // not in the map.
        QCOMPARE(latencies.keys(), (QStringList{u"fast"_s, u"slower"_s}));
        QVERIFY(latencies.value(u"fast"_s) < latencies.value(u"slower"_s));
        // The delayed probes must not raise the notice about a slow server, which is for ordinary
        // requests.
        QCOMPARE(slowNotices, 0);

        // The code passed in is left out of the ranking. Without fast, only slower remains
        // healthy.
        QCOMPARE(codesOf(test::runTask(registry->rankHealthyRegions(u"fast"_s))), QStringList{u"slower"_s});
    }

    void storedPreferenceAtStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("preferredHealthy");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("storedAfter");
        // storedAfter is kept apart from preference because the two can differ: the registry may
        // use another value than the one still in the store.
        QTest::newRow("healthy preferred region") << u"hong_kong"_s << true << u"hong_kong"_s << u"hong_kong"_s
                                                  << u"hong_kong"_s;
        // The old spelling is understood but not rewritten: hong_kong is in use while hongKong
        // stays stored.
        QTest::newRow("old spelling hongKong") << u"hongKong"_s << true << u"hong_kong"_s << u"hong_kong"_s
                                               << u"hongKong"_s;
        // A listed region that does not answer gives way to automatic, and this is written back to
        // the store.
        QTest::newRow("preferred region down") << u"hong_kong"_s << false << u"tokyo"_s << u"automatic"_s
                                               << u"automatic"_s;
        // A region missing from the list also leads to automatic, but the stored value is left as
        // it was.
        QTest::newRow("region no longer listed") << u"paris"_s << true << u"tokyo"_s << u"automatic"_s
                                                 << u"paris"_s;
    }

    void storedPreferenceAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, preferredHealthy);
        QFETCH(QString, current);
        QFETCH(QString, preference);
        QFETCH(QString, storedAfter);
        // Tokyo answers first, so only a kept preference leads to Hong Kong.
        TlsFixtureServer *hongKong =
            addRegionServer(preferredHealthy ? TlsFixtureServer::Reply{.body = R"({"status":"ok"})", .delayMs = 300}
                                             : kUnhealthy);
        TlsFixtureServer *tokyo = addRegionServer();
        m_home->reply("/app-regions", listReply({regionEntry(u"hong_kong"_s, u"Hong Kong"_s, hongKong->baseUrl()),
                                                 regionEntry(u"tokyo"_s, u"Tokyo"_s, tokyo->baseUrl())}));
        // Stored before the registry is created, so the start finds it as it would from an earlier
        // run.
        m_prefs->setString(kPreferenceKey, stored);
        auto registry = makeRegistry();

        test::runTask(registry->initServerRegistry());

        QCOMPARE(registry->currentRegionCode(), std::optional(current));
        QCOMPARE(registry->preference(), preference);
        QCOMPARE(m_prefs->getString(kPreferenceKey), std::optional(storedAfter));
    }

    void noHealthyRegionKeepsBuildAddress()
    {
        // Two kinds of failure: one region answers 503, the other drops the connection. Neither
        // may be chosen.
        TlsFixtureServer *asia = addRegionServer(kUnhealthy);
        TlsFixtureServer *europe = addRegionServer({.drop = true});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        auto registry = makeRegistry();

        test::runTask(registry->initServerRegistry());

        QCOMPARE(registry->status(), std::optional(u"no_healthy_server"_s));
        QCOMPARE(currentApiBaseUrl(), m_home->baseUrl());
        // The address never moved, so the change hook must not have been called.
        QCOMPARE(m_serverChanges, 0);
    }

    void pickedRegionChecksTheSession_data()
    {
        QTest::addColumn<int>("profileStatus");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        QTest::newRow("session accepted") << 200 << true << true << u"Server region changed successfully."_s;
        QTest::newRow("session refused")
            << 401 << true << false
            << u"Your session could not be validated on that server. Your current server has not changed."_s;
        // The server would answer 401 here as well. The change succeeds because without a token
        // /profile is not asked.
        QTest::newRow("signed out: no session check") << 401 << false << true
                                                      << u"Server region changed successfully."_s;
    }

    void pickedRegionChecksTheSession()
    {
        QFETCH(int, profileStatus);
        QFETCH(bool, withToken);
        QFETCH(bool, changed);
        QFETCH(QString, message);
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        // Replaces the accepting answer that addRegionServer put in place.
        europe->reply("/profile", {.status = profileStatus, .body = R"({"detail":"Not authenticated"})"});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        auto registry = makeRegistry();
        QVERIFY(test::runTask(registry->loadServerRegistry()));
        // Asia is fixed first, so a refusal by Europe has a definite region, address and
        // preference to leave unchanged.
        QVERIFY(test::runTask(registry->selectServerRegion(u"asia"_s, std::nullopt)));
        const std::optional<QString> token = withToken ? std::optional(u"tok-1"_s) : std::nullopt;

        const std::optional<RegionChangeOutcome> outcome =
            test::runTask(registry->applyPickedRegion(u"europe"_s, token));

        QVERIFY(outcome);
        QCOMPARE(regionChangeMessage(*outcome, AppLocalizations::english()), message);
        QCOMPARE(registry->currentRegionCode(), std::optional(changed ? u"europe"_s : u"asia"_s));
        QCOMPARE(currentApiBaseUrl(), changed ? europe->baseUrl() : asia->baseUrl());
        QCOMPARE(registry->preference(), changed ? u"europe"_s : u"asia"_s);
        // With a token the session is checked exactly once, and on the new region.
        QCOMPARE(count(europe, "/profile"), withToken ? 1 : 0);
        // The token is sent to the region under test before the move, not to the current one.
        if (withToken)
            QCOMPARE(europe->requests.constLast().headers.value("authorization"), QByteArray("Bearer tok-1"));
        // The registry's own requests never end the session.
        QCOMPARE(m_unauthorized, 0);
        QVERIFY(!registry->isBusy());

        // Picking what is already preferred, or closing the choice without a pick, is no change at
        // all: the outcome is empty and no message is due.
        QVERIFY(!test::runTask(registry->applyPickedRegion(registry->preference(), token)));
        QVERIFY(!test::runTask(registry->applyPickedRegion(std::nullopt, token)));
    }

    void automaticSelectionSkipsRegionRefusingTheSession()
    {
        // This region wins on speed, so it is tried first and only its refusal of the session can
        // lead to the slower one.
        TlsFixtureServer *fastRefusing = addRegionServer();
        TlsFixtureServer *slowerAccepting = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 300});
        fastRefusing->reply("/profile", {.status = 401});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, fastRefusing->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, slowerAccepting->baseUrl())}));
        auto registry = makeRegistry();
        QVERIFY(test::runTask(registry->loadServerRegistry()));

        QVERIFY(test::runTask(registry->selectServerRegion(u"automatic"_s, u"tok-1"_s)));

        QCOMPARE(registry->currentRegionCode(), std::optional(u"europe"_s));
        QCOMPARE(registry->preference(), u"automatic"_s);
        // The choice is kept as automatic even though the fastest region was not the one reached.
        QCOMPARE(m_prefs->getString(kPreferenceKey), std::optional(u"automatic"_s));
        // After one refusal the next region is tried; the refusing one is not asked again.
        QCOMPARE(count(fastRefusing, "/profile"), 1);
    }

    void restoredSessionIsCheckedOnCurrentRegion_data()
    {
        QTest::addColumn<int>("profileStatus");
        QTest::addColumn<QString>("current");
        QTest::newRow("accepted where it is") << 200 << u"asia"_s;
        QTest::newRow("refused: automatic choice") << 401 << u"europe"_s;
    }

    void restoredSessionIsCheckedOnCurrentRegion()
    {
        QFETCH(int, profileStatus);
        QFETCH(QString, current);
        TlsFixtureServer *asia = addRegionServer();
        // The delay of 300 ms makes Asia the automatic choice at the start, which both rows depend
        // on.
        TlsFixtureServer *europe = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 300});
        asia->reply("/profile", {.status = profileStatus});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        auto registry = makeRegistry();
        test::runTask(registry->initServerRegistry());
        // Confirms the starting point, as otherwise the second row could end in Europe without
        // having moved.
        QCOMPARE(registry->currentRegionCode(), std::optional(u"asia"_s));

        // With 200 the region stays. With 401 another region is chosen, and Europe accepts the
        // session by the default answer.
        test::runTask(registry->checkRestoredSessionRegion(u"tok-1"_s));

        QCOMPARE(registry->currentRegionCode(), std::optional(current));
        QCOMPARE(currentApiBaseUrl(), registry->findRegion(current)->baseUrl());
        // A 401 met during the check leads to another region and must not sign the user out.
        QCOMPARE(m_unauthorized, 0);
    }

    void tryOtherServer_data()
    {
        QTest::addColumn<bool>("otherHealthy");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("message");
        QTest::newRow("another region answers") << true << u"america"_s << u"Server region changed successfully."_s;
        QTest::newRow("every other region down")
            << false << u"asia"_s << u"The selected server is unavailable. Your current server has not changed."_s;
    }

    void tryOtherServer()
    {
        QFETCH(bool, otherHealthy);
        QFETCH(QString, current);
        QFETCH(QString, message);
        TlsFixtureServer *asia = addRegionServer();
        // Always down, so the switch has to pass over it and can only end in America.
        TlsFixtureServer *europe = addRegionServer(kUnhealthy);
        TlsFixtureServer *america = addRegionServer(otherHealthy ? kHealthy : kUnhealthy);
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl()),
                                                 regionEntry(u"america"_s, u"America"_s, america->baseUrl())}));
        auto registry = makeRegistry();
        test::runTask(registry->initServerRegistry());
        // Fixes Asia, since all healthy regions answer about equally fast and the start could have
        // taken another.
        QVERIFY(test::runTask(registry->selectServerRegion(u"asia"_s, std::nullopt)));
        // Taken after the start, which probes every region, so the last check compares only what
        // the switch adds.
        const int asiaProbes = count(asia, "/health");

        const RegionChangeOutcome outcome = test::runTask(registry->switchServerRegion(u"tok-1"_s));

        QCOMPARE(regionChangeMessage(outcome, AppLocalizations::english()), message);
        QCOMPARE(registry->currentRegionCode(), std::optional(current));
        // The switch stays on the region it reached.
        QCOMPARE(registry->preference(), current);
        // The current region is not a candidate for another server, so it is not probed again.
        QCOMPARE(count(asia, "/health"), asiaProbes);
    }

    void refreshKeepsTheUsersChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("automatic") << u"automatic"_s;
        QTest::newRow("fixed region") << u"asia"_s;
    }

    void refreshKeepsTheUsersChoice()
    {
        QFETCH(QString, choice);
        TlsFixtureServer *asia = addRegionServer();
        // The same region code at a new address, as when a region moves to another host.
        TlsFixtureServer *asiaMoved = addRegionServer();
        TlsFixtureServer *europe = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 300});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        auto registry = makeRegistry();
        test::runTask(registry->initServerRegistry());
        QVERIFY(test::runTask(registry->selectServerRegion(choice, std::nullopt)));
        QCOMPARE(registry->currentRegionCode(), std::optional(u"asia"_s));

        const QJsonArray moved{regionEntry(u"asia"_s, u"Asia"_s, asiaMoved->baseUrl()),
                               regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())};
        // The new list is given to Asia and not to home, because a refresh asks the region in use.
        // Home still has the old list, so the new address can only come from here.
        asia->reply("/app-regions", listReply(moved));
        QVERIFY(test::runTask(registry->refreshServerRegistry(u"tok-1"_s)));

        QCOMPARE(registry->currentRegionCode(), std::optional(u"asia"_s));
        // The code is unchanged, but requests must follow it to its new address.
        QCOMPARE(currentApiBaseUrl(), asiaMoved->baseUrl());
        // The new address is treated as a new server, so the session is checked there once.
        QCOMPARE(count(asiaMoved, "/profile"), 1);
        QCOMPARE(registry->preference(), choice);
        // The refresh moves the address without turning an automatic choice into a fixed one, or
        // the other way round.
        QCOMPARE(m_prefs->getString(kPreferenceKey), std::optional(choice));
    }

    void refreshAfterCurrentRegionWentAway()
    {
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer({.body = R"({"status":"ok"})", .delayMs = 300});
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        auto registry = makeRegistry();
        test::runTask(registry->initServerRegistry());
        QVERIFY(test::runTask(registry->selectServerRegion(u"asia"_s, std::nullopt)));
        // Asia, still answering, reports a list that no longer contains itself.
        asia->reply("/app-regions", listReply({regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));

        QVERIFY(test::runTask(registry->refreshServerRegistry(std::nullopt)));

        QCOMPARE(registry->currentRegionCode(), std::optional(u"europe"_s));
        // The fixed preference named a region that is gone, so the choice falls back to automatic
        // and lands on the only one left.
        QCOMPARE(registry->preference(), u"automatic"_s);
        // One region is nothing to choose between, which is why an equally valid list gives false
        // here.
        QVERIFY(!registry->hasRegionChoice());
    }

    void refreshTimerSkipsWhileIdle()
    {
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        // Only the body is kept, so the same list can be served by all three servers whichever
        // region the start chooses.
        const QByteArray list = listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                           regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}).body;
        m_home->reply("/app-regions", {.body = list});
        asia->reply("/app-regions", {.body = list});
        europe->reply("/app-regions", {.body = list});
        auto registry = makeRegistry();
        test::runTask(registry->initServerRegistry());
        // Both regions are equally quick, so the server to watch is picked after the start.
        const TlsFixtureServer *current = registry->currentRegionCode() == u"asia"_s ? asia : europe;
        bool idle = true;
        int tokenReads = 0;
        // The first function tells whether the application is in use, the second supplies the
        // token. Both refer to locals of this test, and the registry, declared before them, is
        // only used while they exist.
        registry->startRegistryRefreshTimer([&idle] { return !idle; },
                                            [&tokenReads]() -> std::optional<QString> {
                                                ++tokenReads;
                                                return u"tok-1"_s;
                                            });

        // Called directly, so the test does not wait for a real interval to pass.
        test::runTask(registry->onRefreshTimer());
        QCOMPARE(count(current, "/app-regions"), 0);
        // The token is not even read while idle: the check for use comes before anything else.
        QCOMPARE(tokenReads, 0);

        idle = false;
        test::runTask(registry->onRefreshTimer());
        // Exactly one request and one token read show that the idle call left nothing behind to be
        // done later.
        QCOMPARE(count(current, "/app-regions"), 1);
        QCOMPARE(tokenReads, 1);
    }

    void nonProductionBuildNeverLoads()
    {
        TlsFixtureServer *asia = addRegionServer();
        TlsFixtureServer *europe = addRegionServer();
        m_home->reply("/app-regions", listReply({regionEntry(u"asia"_s, u"Asia"_s, asia->baseUrl()),
                                                 regionEntry(u"europe"_s, u"Europe"_s, europe->baseUrl())}));
        // The list above is valid and both regions are healthy, so only the build kind can keep
        // them from being used.
        auto registry = makeRegistry(false);

        test::runTask(registry->initServerRegistry());
        QVERIFY(!test::runTask(registry->refreshServerRegistry(u"tok-1"_s)));
        QVERIFY(registry->loadCachedServerRegistry() || registry->regions().isEmpty());
        QVERIFY(!test::runTask(registry->selectServerRegion(u"automatic"_s, std::nullopt)));

        // No request of any kind, neither for the list nor a health probe, may have been sent.
        QVERIFY(m_home->requests.isEmpty());
        QVERIFY(asia->requests.isEmpty());
        QVERIFY(!registry->hasRegionChoice());
        QVERIFY(!registry->canSelectRegion());
        QCOMPARE(currentApiBaseUrl(), m_home->baseUrl());
    }

    void againstStandinRegions()
    {
        // Here a separate process plays the backend and its regions, so the registry meets a
        // server that was not scripted reply by reply.
        StandinProcess standin({.regions = 3});
        QVERIFY2(standin.start(), standin.output().constData());
        const QStringList codes = standin.regionCodes();
        QCOMPARE(codes.size(), 3);
        // Replaces the addresses set by init. cleanup clears them again, so the next test is not
        // affected.
        setAllowedBaseUrls({standin.backendUrl()});
        QVERIFY(setApiBaseUrl(standin.backendUrl()));
        // The first region (the default) is slow and the second unhealthy: the third is the best.
        standin.control("POST", u"/control/regions/"_s + codes.at(0), {{u"slow_ms"_s, 400}});
        QCOMPARE(standin.lastControlStatus(), 200);
        standin.control("POST", u"/control/regions/"_s + codes.at(1), {{u"unhealthy"_s, true}});
        QCOMPARE(standin.lastControlStatus(), 200);
        // Made directly, because makeRegistry always starts from the local home server.
        ServerRegistry registry(*m_prefs, {.production = true, .buildBaseUrl = standin.backendUrl()});

        test::runTask(registry.initServerRegistry());

        QCOMPARE(codesOf(registry.regions()), codes);
        // Index 2 is the region that is neither slowed nor unhealthy, so it must win over the
        // default one.
        QCOMPARE(registry.currentRegionCode(), std::optional(codes.at(2)));
        QCOMPARE(currentApiBaseUrl(), standin.regionUrls().at(2));

        const QString token = standin.control("POST", u"/control/tokens"_s,
                                              {{u"email"_s, u"demo@vantorel.local"_s}, {u"expires_in"_s, 3600}})
                                  .value(u"token"_s)
                                  .toString();
        QVERIFY(!token.isEmpty());
        // Set after the start, so the third region is current and healthy but stops accepting the
        // session. Its health probe alone would still make it the best.
        standin.control("POST", u"/control/regions/"_s + codes.at(2), {{u"refuse_tokens"_s, true}});

        // The session moves to the slow region: the others are down or refuse it.
        QVERIFY(test::runTask(registry.selectServerRegion(u"automatic"_s, token)));
        QCOMPARE(registry.currentRegionCode(), std::optional(codes.at(0)));

        // The current region is left out. Of the other two one is unhealthy and one refuses the
        // token, so nothing is left and the address must stay.
        const RegionChangeOutcome outcome = test::runTask(registry.switchServerRegion(token));
        QCOMPARE(outcome, RegionChangeOutcome::Unavailable);
        QCOMPARE(registry.currentRegionCode(), std::optional(codes.at(0)));
        QCOMPARE(currentApiBaseUrl(), standin.regionUrls().at(0));
        QCOMPARE(m_unauthorized, 0);
    }
};

// No widget is used here, so this macro creates a QCoreApplication and the test needs no display.
QTEST_GUILESS_MAIN(ServerRegistryTest)
#include "test_server_registry.moc"
