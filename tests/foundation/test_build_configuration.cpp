/*
 * Checks what a frontend configuration must satisfy: no key that names a secret, and a base URL
 * that is a usable server address. Env text goes through configurationKeys() to
 * assertNoSecretKeys(), which throws a ConfigurationFailure listing the offending keys.
 * validateBaseUrl() returns its finding as an optional text instead, while
 * assertServerConfigured() throws. Most messages are compared word for word, so a change of
 * wording has to be made here too.
 */
#include <QTest>

#include "foundation/build_configuration.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class BuildConfigurationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesSecretKeys_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("failure");
        QTest::newRow("absent or empty") << QString() << QString();
        // A commented line yields no key: "# TOKEN=commented" would otherwise be refused like
        // B_TOKEN below. The empty line is passed over as well.
        QTest::newRow("harmless keys") << u"SENTRY_ENV=prod\n# TOKEN=commented\n\nFEATURE_X=1\n"_s << QString();
        // Secret words match in either letter case and at either end of a key. The message sorts
        // the keys: telegram_chat comes first in the text but last in the message.
        QTest::newRow("password and telegram in ascending order")
            << u"telegram_chat=-100\ndb_PASSWORD=x\n"_s
            << u"Frontend configuration must not contain secrets: db_PASSWORD, telegram_chat"_s;
        // Sorting goes by character code: "A" is 65, "S" is 83 and "j" is 106, so Smtp_Host
        // precedes jwt_issuer. A sort that ignores case would swap these two.
        QTest::newRow("capitals sort before lower case")
            << u"jwt_issuer=a\nAPI_KEY_X=b\nSmtp_Host=c\n"_s
            << u"Frontend configuration must not contain secrets: API_KEY_X, Smtp_Host, jwt_issuer"_s;
        QTest::newRow("every secret word")
            << u"A_SECRET=1\nB_TOKEN=1\nC_WEBHOOK=1\nD_MYSQL=1\nE_TOTP=1\n"_s
            << u"Frontend configuration must not contain secrets: A_SECRET, B_TOKEN, C_WEBHOOK, D_MYSQL, E_TOTP"_s;
        // A shell-style "export" and the blanks around the key are not part of it, so the message
        // shows just my_token.
        QTest::newRow("export prefix and blanks") << u"  export my_token = abc \n"_s
                                                  << u"Frontend configuration must not contain secrets: my_token"_s;
    }

    void refusesSecretKeys()
    {
        QFETCH(QString, env);
        QFETCH(QString, failure);
        // One body serves both outcomes. Without an exception the row must expect no failure; with
        // one the texts must match, so a harmless row that throws fails against its empty text.
        try {
            assertNoSecretKeys(configurationKeys(env));
            QVERIFY(failure.isEmpty());
        } catch (const ConfigurationFailure &e) {
            QCOMPARE(e.text(), failure);
        }
    }

    void validatesBaseUrl_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("localServer");
        QTest::addColumn<QString>("problem");
        // Builds the start shared by the messages. The explicit return type makes the result a
        // QString even where QT_USE_STRINGBUILDER turns + into an expression that refers to
        // temporaries.
        const auto quoted = [](const QString &v) -> QString { return u"BASE_URL \""_s + v + u'"'; };
        QTest::newRow("https server") << u"https://api.vantorel.com"_s << false << QString();
        QTest::newRow("empty") << QString() << false << quoted({}) + u" is not a valid server address"_s;
        QTest::newRow("no host") << u"https://"_s << false << quoted(u"https://"_s) + u" is not a valid server address"_s;
        QTest::newRow("localhost") << u"https://localhost"_s << false << quoted(u"https://localhost"_s) + u" points at this device"_s;
        QTest::newRow("emulator host") << u"https://10.0.2.2:8000"_s << false
                                       << quoted(u"https://10.0.2.2:8000"_s) + u" points at this device"_s;
        QTest::newRow("loopback range") << u"https://127.1.2.3"_s << false << quoted(u"https://127.1.2.3"_s) + u" points at this device"_s;
        QTest::newRow("dot localhost") << u"https://api.localhost"_s << false
                                       << quoted(u"https://api.localhost"_s) + u" points at this device"_s;
        QTest::newRow("any address") << u"https://0.0.0.0"_s << false << quoted(u"https://0.0.0.0"_s) + u" points at this device"_s;
        QTest::newRow("ipv6 loopback") << u"https://[::1]:8443"_s << false << quoted(u"https://[::1]:8443"_s) + u" points at this device"_s;
        QTest::newRow("plain text public host") << u"http://api.vantorel.com"_s << false
                                                << quoted(u"http://api.vantorel.com"_s) + u" is not an HTTPS address"_s;
        // The check looks past the blanks and gets as far as the scheme, yet the message quotes
        // the value with them, so they stay visible to the reader.
        QTest::newRow("message shows the untrimmed value") << u" http://api.vantorel.com "_s << false
                                                           << quoted(u" http://api.vantorel.com "_s) + u" is not an HTTPS address"_s;
        QTest::newRow("local build accepts the stand-in") << u"https://127.0.0.1:8443"_s << true << QString();
        QTest::newRow("local build accepts plain text on this device") << u"http://localhost:8000"_s << true << QString();
        QTest::newRow("local build still wants https elsewhere") << u"http://api.vantorel.com"_s << true
                                                                 << quoted(u"http://api.vantorel.com"_s) + u" is not an HTTPS address"_s;
    }

    void validatesBaseUrl()
    {
        QFETCH(QString, value);
        QFETCH(bool, localServer);
        QFETCH(QString, problem);
        // An empty optional means no problem; value_or() maps it to the empty text that the
        // accepted rows expect.
        QCOMPARE(validateBaseUrl(value, localServer).value_or(QString()), problem);
    }

    void configurationFailureCarriesAHint()
    {
        try {
            assertServerConfigured(QString(), false);
            // Reached only if nothing was thrown, so a missing exception counts as a failure.
            QFAIL("expected a configuration failure");
        } catch (const ConfigurationFailure &e) {
            QVERIFY(e.text().startsWith(u"BASE_URL \"\" is not a valid server address"_s));
            QVERIFY(e.text().contains(u"VANTOREL_BASE_URL"_s));
        }
        // A good address must simply return; an exception here is not caught and would end the
        // test as failed.
        assertServerConfigured(u"https://api.vantorel.com"_s, false);
    }
};

QTEST_GUILESS_MAIN(BuildConfigurationTest)
#include "test_build_configuration.moc"
