/*
 * Checks which links ExternalLinkOpener passes to the platform and what it reports back. The
 * platform call is injected, so nothing is really opened: the test's callback records the URL and
 * returns the answer its row asks for. A link is handed on only if its scheme is http or https and
 * it names a host.
 */
#include <QTest>

#include "foundation/values/external_link_opener.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class ExternalLinkOpenerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOnlyWebLinksToThePlatform_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("platformAnswer");
        QTest::addColumn<bool>("handedOn");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https opened") << u"https://t.me/+invite"_s << true << true << true;
        // Handed on, but the platform declined: the result is the platform's answer, not the mere
        // fact of passing the link on.
        QTest::newRow("https not opened") << u"https://example.com/page"_s << false << true << false;
        QTest::newRow("http") << u"http://example.com/"_s << true << true << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://example.com/"_s << true << true << true;
        // From here on the platform would answer true, so a false result can come only from the
        // opener's own refusal.
        QTest::newRow("file") << u"file:///etc/passwd"_s << true << false << false;
        QTest::newRow("custom scheme") << u"vantorel://callback?code=1"_s << true << false << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << true << false << false;
        QTest::newRow("no host") << u"https:///path"_s << true << false << false;
        QTest::newRow("relative") << u"/privacy-policy/"_s << true << false << false;
        QTest::newRow("empty") << QString() << true << false << false;
    }

    void handsOnlyWebLinksToThePlatform()
    {
        QFETCH(QString, link);
        QFETCH(bool, platformAnswer);
        QList<QUrl> handed;
        const ExternalLinkOpener opener([&](const QUrl &url) {
            handed.append(url);
            return platformAnswer;
        });
        QTEST(opener.openExternalLink(QUrl(link)), "opened");
        QTEST(!handed.isEmpty(), "handedOn");
    }
};

QTEST_GUILESS_MAIN(ExternalLinkOpenerTest)
#include "test_external_link_opener.moc"
