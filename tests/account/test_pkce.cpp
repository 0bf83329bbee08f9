/*
 * Tests the PKCE code: the function from verifier to challenge is compared with known answers, and
 * a freshly generated pair is checked for length, alphabet and the link between its two halves,
 * with the SHA-256 digest worked out here independently.
 */
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

#include "account/browser_sign_in/pkce.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class PkceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void challengeOfKnownVerifiers_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("challenge");
        // RFC 7636, Appendix B.
        QTest::newRow("rfc7636-appendix-b")
            << u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s << u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s;
        // SHA-256 of nothing: both URL-safe characters, no padding.
        QTest::newRow("empty") << QString() << u"47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU"_s;
    }
    void challengeOfKnownVerifiers()
    {
        QFETCH(QString, verifier);
        QFETCH(QString, challenge);
        QCOMPARE(codeChallengeFor(verifier), challenge);
    }

    void freshPairHasTheRightShape()
    {
        static const QRegularExpression base64Url(u"^[A-Za-z0-9_-]+$"_s);
        const PkcePair first = PkcePair::generate();
        const PkcePair second = PkcePair::generate();
        // Unpadded base64url needs 4 characters for 3 bytes, rounded up: 86 characters stand for
        // 64 bytes, and the 43 below for the 32 bytes of a SHA-256 digest.
        QCOMPARE(first.verifier.size(), 86);
        QCOMPARE(first.challenge.size(), 43);
        QVERIFY(base64Url.match(first.verifier).hasMatch());
        QVERIFY(base64Url.match(first.challenge).hasMatch());
        QVERIFY(first.verifier != second.verifier);
        // The digest covers the verifier's text, not the bytes that text encodes.
        const QByteArray digest = QCryptographicHash::hash(first.verifier.toUtf8(), QCryptographicHash::Sha256);
        QCOMPARE(QByteArray::fromBase64(first.challenge.toLatin1(), QByteArray::Base64UrlEncoding), digest);
    }
};

QTEST_GUILESS_MAIN(PkceTest)
#include "test_pkce.moc"
