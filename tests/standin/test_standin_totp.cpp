/*
 * Checks code generation and code matching against each other and against fixed expected codes.
 * Each time in seconds is first turned into a step number, and both the code and the match result
 * are expressed in such steps. The tests share only a constant key, so they can run in any order.
 */
#include <QTest>

#include "storage/totp_code.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
const QByteArray kRfcSecret = "12345678901234567890";
} // namespace

// The stand-in's authenticator codes against the published HMAC-SHA1 test values, and the
// window of steps a sign-in accepts.
class TestStandinTotp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codesMatchTheTestValues_data();
    void codesMatchTheTestValues();
    void acceptedWindow_data();
    void acceptedWindow();
};

void TestStandinTotp::codesMatchTheTestValues_data()
{
    QTest::addColumn<qint64>("epochSeconds");
    QTest::addColumn<QString>("eightDigits");

    QTest::newRow("59") << qint64(59) << u"94287082"_s;
    // One second before a boundary of the 30-second steps, while the next row is one second after
    // it: steps 37037036 and 37037037. The last six digits here are 081804, so codes are compared
    // as text to keep the leading zero.
    QTest::newRow("1111111109") << qint64(1111111109) << u"07081804"_s;
    QTest::newRow("1111111111") << qint64(1111111111) << u"14050471"_s;
    QTest::newRow("1234567890") << qint64(1234567890) << u"89005924"_s;
    QTest::newRow("2000000000") << qint64(2000000000) << u"69279037"_s;
    QTest::newRow("20000000000") << qint64(20000000000) << u"65353130"_s;
}

void TestStandinTotp::codesMatchTheTestValues()
{
    QFETCH(qint64, epochSeconds);
    QFETCH(QString, eightDigits);

    // Six digits are the last six of the eight.
    const QString expected = eightDigits.right(6);
    QCOMPARE(totpCode(kRfcSecret, totpStepAt(epochSeconds)), expected);
    QCOMPARE(matchingTotpStep(kRfcSecret, expected, epochSeconds), std::optional(totpStepAt(epochSeconds)));
}

void TestStandinTotp::acceptedWindow_data()
{
    QTest::addColumn<qint64>("epochSeconds");
    QTest::addColumn<int>("stepOffset"); // of the code's step from the current one
    QTest::addColumn<bool>("accepted");

    // The first time lies 1 second into its step and the second 20 seconds, so the window is shown
    // to count whole steps rather than seconds.
    for (const qint64 at : {qint64(1111111111), qint64(2000000000)}) {
        for (const int offset : {-2, -1, 0, 1, 2}) {
            QTest::addRow("%lld, %+d", static_cast<long long>(at), offset) << at << offset << (qAbs(offset) <= 1);
        }
    }
}

void TestStandinTotp::acceptedWindow()
{
    QFETCH(qint64, epochSeconds);
    QFETCH(int, stepOffset);
    QFETCH(bool, accepted);

    const qint64 step = totpStepAt(epochSeconds) + stepOffset;
    const std::optional<qint64> matched = matchingTotpStep(kRfcSecret, totpCode(kRfcSecret, step), epochSeconds);
    // Comparing the optional also checks which step matched, not just that one did; two steps away
    // must give no step at all.
    QCOMPARE(matched, accepted ? std::optional(step) : std::nullopt);
}

QTEST_GUILESS_MAIN(TestStandinTotp)
#include "test_standin_totp.moc"
