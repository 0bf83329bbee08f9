/*
 * Checks how the API base URL is cleaned, vetted, chosen and used to build request addresses, how
 * the futures REST address is derived from a configured one, and how query values are
 * percent-encoded. The table-driven tests pair a _data method with a test of the same name, and Qt
 * Test runs that test once per row. The chosen address and the allowed list outlive a single call,
 * so they are reset between tests. Within a test the order counts: the allowed list has to be set
 * before an address can be chosen.
 */
#include <QTest>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class BaseUrlTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so an address or allowed list
    // set by one test can't reach the next. refusesEverythingBeforeTheRegistryLoads() needs that,
    // as it expects nothing to be allowed yet.
    void cleanup() { resetApiBaseUrlState(); }

    void normalizes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"https://api.example.com"_s << u"https://api.example.com"_s;
        QTest::newRow("surrounding blanks") << u"  https://api.example.com \n"_s << u"https://api.example.com"_s;
        QTest::newRow("one slash") << u"https://api.example.com/"_s << u"https://api.example.com"_s;
        QTest::newRow("two slashes") << u"https://api.example.com//"_s << u"https://api.example.com"_s;
        // QString treats null and empty as equal, so this row accepts either as the result.
        QTest::newRow("empty") << QString() << QString();
    }

    void normalizes()
    {
        QFETCH(QString, input);
        QTEST(normalizeBaseUrl(input), "expected");
    }

    void acceptsOnlyPlainHttpsAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("https host") << u"https://eu.api.example.com"_s << true;
        QTest::newRow("https host and port") << u"https://127.0.0.1:8443"_s << true;
        QTest::newRow("plain-text scheme") << u"http://eu.api.example.com"_s << false;
        QTest::newRow("user-info") << u"https://user:pw@eu.api.example.com"_s << false;
        QTest::newRow("path") << u"https://eu.api.example.com/v1"_s << false;
        // The check does not normalize: an address that normalizeBaseUrl() would turn into an
        // accepted one is refused while its slash is still there.
        QTest::newRow("trailing slash is a path") << u"https://eu.api.example.com/"_s << false;
        QTest::newRow("query") << u"https://eu.api.example.com?x=1"_s << false;
        QTest::newRow("fragment") << u"https://eu.api.example.com#top"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("relative") << u"eu.api.example.com"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void acceptsOnlyPlainHttpsAddresses()
    {
        QFETCH(QString, address);
        QTEST(isAcceptableBaseUrl(address), "acceptable");
    }

    // With no allowed list set, even a well-formed https address is refused and the default stays
    // in use. The default is normalized before comparing, so it may be written with a trailing
    // slash.
    void refusesEverythingBeforeTheRegistryLoads()
    {
        QVERIFY(!setApiBaseUrl(u"https://eu.api.example.com"_s));
        QCOMPARE(currentApiBaseUrl(), normalizeBaseUrl(defaultApiBaseUrl()));
        QVERIFY(ApiClient::buildUrl(u"/logout"_s).toString().startsWith(normalizeBaseUrl(defaultApiBaseUrl())));
    }

    void acceptsOnlyAllowedAddresses()
    {
        // Each entry after the first breaks one rule: plain http, a path, user-info, a query. The
        // first survives although isAcceptableBaseUrl() refuses a trailing slash, so the slash has
        // to go before the check.
        setAllowedBaseUrls({u"https://eu.api.example.com/"_s, u"http://plain.example.com"_s, u"https://x.example.com/v1"_s,
                            u"https://u@y.example.com"_s, u"https://q.example.com?a=1"_s});
        QCOMPARE(allowedBaseUrls(), QStringList{u"https://eu.api.example.com"_s});
        // The slash is removed here too, so the address matches the stored entry, and buildUrl()
        // can append "/profile" without doubling the slash.
        QVERIFY(setApiBaseUrl(u"https://eu.api.example.com/"_s));
        QCOMPARE(currentApiBaseUrl(), u"https://eu.api.example.com"_s);
        QCOMPARE(ApiClient::buildUrl(u"/profile"_s).toString(), u"https://eu.api.example.com/profile"_s);
        // Both addresses were passed to setAllowedBaseUrls() but dropped there, so being named is
        // not enough. A refused call also leaves the earlier choice in place.
        QVERIFY(!setApiBaseUrl(u"http://plain.example.com"_s));
        QVERIFY(!setApiBaseUrl(u"https://x.example.com/v1"_s));
        QCOMPARE(currentApiBaseUrl(), u"https://eu.api.example.com"_s);
    }

    // The second list discards the first. Merging would keep an address selectable after a newer
    // list has dropped it.
    void allowedSetIsReplacedNotMerged()
    {
        setAllowedBaseUrls({u"https://a.example.com"_s});
        setAllowedBaseUrls({u"https://b.example.com"_s});
        QVERIFY(!setApiBaseUrl(u"https://a.example.com"_s));
        QVERIFY(setApiBaseUrl(u"https://b.example.com"_s));
    }

    // A configured address is kept unless it is empty, has a path or names the spot server; then
    // the fallback is returned. Port 443 is the https default, so an address with :443 and one
    // without count as the same server.
    void futuresAddress_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("spot");
        QTest::addColumn<QString>("expected");
        const QString spot = u"https://api.binance.com"_s;
        const QString fallback = u"https://fapi.binance.com"_s;
        QTest::newRow("as configured") << u"https://futures.example.com"_s << spot << u"https://futures.example.com"_s;
        QTest::newRow("trailing slashes removed") << u" https://futures.example.com// "_s << spot << u"https://futures.example.com"_s;
        QTest::newRow("api path gives the default") << u"https://futures.example.com/api/v3"_s << spot << fallback;
        QTest::newRow("spot host gives the default") << u"https://api.binance.com"_s << spot << fallback;
        QTest::newRow("empty gives the default") << QString() << spot << fallback;
        // Ports tell local servers apart: 8444 beside a spot on 8445 stays, while 8445 beside 8445
        // in the next row gives the default.
        QTest::newRow("local futures beside local spot")
            << u"https://127.0.0.1:8444"_s << u"https://127.0.0.1:8445"_s << u"https://127.0.0.1:8444"_s;
        QTest::newRow("local spot port gives the default")
            << u"https://127.0.0.1:8445/"_s << u"https://127.0.0.1:8445"_s << fallback;
        QTest::newRow("spot host with :443 gives the default") << u"https://api.binance.com:443"_s << spot << fallback;
        QTest::newRow("spot named with :443 still matches")
            << u"https://api.binance.com"_s << u"https://api.binance.com:443/"_s << fallback;
        QTest::newRow(":443 on both sides") << u"https://api.binance.com:443/"_s << u"https://api.binance.com:443"_s << fallback;
        QTest::newRow("local :443 beside local spot without port")
            << u"https://127.0.0.1:443"_s << u"https://127.0.0.1"_s << fallback;
        QTest::newRow("another port of the spot host stays")
            << u"https://api.binance.com:8443"_s << spot << u"https://api.binance.com:8443"_s;
        // Spot sits on 8443 here, so the configured 443 is a different server even though the host
        // is the same.
        QTest::newRow("spot on another port leaves :443 alone")
            << u"https://api.binance.com:443"_s << u"https://api.binance.com:8443"_s << u"https://api.binance.com:443"_s;
        // Dropping :443 serves the comparison alone; the returned address still carries it.
        QTest::newRow("another host with :443 is kept as written")
            << u"https://futures.example.com:443"_s << spot << u"https://futures.example.com:443"_s;
        QTest::newRow("host case does not matter with :443")
            << u"https://API.Binance.com:443"_s << spot << fallback;
    }

    void futuresAddress()
    {
        QFETCH(QString, configured);
        QFETCH(QString, spot);
        QTEST(futuresRestBaseUrlFrom(configured, spot), "expected");
    }

    void queryValuesAreUriComponents_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        // These are the characters JavaScript's encodeURIComponent leaves alone.
        // QUrl::toPercentEncoding() with its defaults would encode !*'() as well.
        QTest::newRow("unreserved and marks stay") << u"Az09-_.!~*'()"_s << u"Az09-_.!~*'()"_s;
        // The plus sign must become %2B, since a server that reads the query as form data takes a
        // bare + for a blank.
        QTest::newRow("reserved are encoded") << u"a/b?c&d=e+f#g"_s << u"a%2Fb%3Fc%26d%3De%2Bf%23g"_s;
        // The blank becomes %20 rather than +, and the last character, U+5E01, becomes its three
        // UTF-8 bytes E5 B8 81.
        QTest::newRow("blank and unicode") << u"Asia/Kuala Lumpur 币"_s << u"Asia%2FKuala%20Lumpur%20%E5%B8%81"_s;
    }

    void queryValuesAreUriComponents()
    {
        QFETCH(QString, value);
        QTEST(encodeUriComponent(value), "encoded");
    }
};

QTEST_GUILESS_MAIN(BaseUrlTest)
#include "test_base_url.moc"
