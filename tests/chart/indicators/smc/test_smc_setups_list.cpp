#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "chart/indicators/smc/smc_requests.h"
#include "chart/indicators/smc/smc_setups_controller.h"
#include "chart/indicators/smc/smc_setups_list.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "smc_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::kSmcAdmin;

namespace {
const QString kSetups = u"/dashboard/smc/setups"_s;

// Setups are compared by id and in order, which keeps a failure message short.
QStringList idsOf(const QList<QJsonObject> &rows)
{
    QStringList out;
    for (const QJsonObject &row : rows)
        out << row.value(u"id"_s).toString();
    return out;
}
} // namespace

// All coins' setups against the stand-in: superseded windows and failures.
class TestSmcSetupsList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void lastWindowWins();
    void failureAndRetry();

private:
    void choose(SmcSetupsList &list, int days);
    test::SmcFixture m_fx;
};

void TestSmcSetupsList::initTestCase()
{
    QVERIFY2(m_fx.start(), m_fx.standin.output().constData());
    m_fx.signIn(kSmcAdmin);
}

void TestSmcSetupsList::init()
{
    QVERIFY(m_fx.standin.resetControls());
}

// Presses the window segment for the given number of days once it is visible. A timeout is
// recorded as a test failure, but it returns only from this helper.
void TestSmcSetupsList::choose(SmcSetupsList &list, int days)
{
    QToolButton *segment = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        segment = list.findChild<QToolButton *>(u"smc-all-coins-window:"_s + QString::number(days));
        return segment && segment->isVisible();
    }, 15000));
    QTest::mouseClick(segment, Qt::LeftButton);
}

void TestSmcSetupsList::lastWindowWins()
{
    SmcSetupsList list(ApiClient(), m_fx.app->session);
    list.resize(640, 500);
    list.show();
    SmcSetupsController &c = list.controller();
    QVERIFY(QTest::qWaitFor([&] { return c.setups().has_value(); }, 30000));
    QCOMPARE(c.windowDays(), 7);
    // The count is taken once the first load is over, so that the two loads below are the only
    // ones added to it.
    const int settled = c.settledLoads();
    // The 30-day answer is held back until after the 24-hour one.
    m_fx.standin.control("POST", u"/control/faults"_s, {{u"path"_s, kSetups}, {u"delay_ms"_s, 4000}, {u"count"_s, 1}});
    // Both calls are made without returning to the event loop, so the second window replaces the
    // first before an answer can arrive.
    c.setWindowDays(30);
    c.setWindowDays(1);
    // A superseded load counts as settled too. Waiting for both makes sure the late 30-day answer
    // has come in and had its chance to overwrite the newer one.
    QVERIFY(QTest::qWaitFor([&] { return c.settledLoads() == settled + 2; }, 30000));
    QVERIFY(!c.failed());
    QVERIFY(c.setups().has_value());
    // The one-day window is fetched again directly, which gives the expected rows without going
    // through the controller.
    const QJsonObject day = test::runTask(fetchSmcSetups(ApiClient(), m_fx.token(), QString(), 1));
    QList<QJsonObject> expected;
    for (const QJsonValue &row : day.value(u"data"_s).toArray())
        expected.append(row.toObject());
    QCOMPARE(idsOf(*c.setups()), idsOf(expected));
    QCOMPARE(c.windowDays(), 1);
    // The list shows the day's rows under their counts.
    QVERIFY(QTest::qWaitFor([&] { return list.findChild<RankedSummary *>() != nullptr; }, 5000));
    const RankedSummary *summary = list.findChild<RankedSummary *>();
    QCOMPARE(summary->spec().bullish.size() + summary->spec().bearish.size(),
             c.rowsOf(u"LONG"_s).size() + c.rowsOf(u"SHORT"_s).size());
}

void TestSmcSetupsList::failureAndRetry()
{
    // Count 1 fails only the first load, so the retry further down gets a normal answer.
    m_fx.standin.control("POST", u"/control/faults"_s, {{u"path"_s, kSetups}, {u"status"_s, 500}, {u"count"_s, 1}});
    SmcSetupsList list(ApiClient(), m_fx.app->session);
    list.resize(640, 500);
    list.show();
    QVERIFY(QTest::qWaitFor([&] {
        auto *error = list.findChild<QLabel *>(u"smc-all-coins-error"_s);
        return error && error->isVisible() && error->text() == u"Could not load the setups."_s;
    }, 30000));
    // Seven days is the window the list starts with, so pressing the segment already chosen has to
    // load again after a failure.
    choose(list, 7);
    QVERIFY(QTest::qWaitFor([&] { return list.controller().setups().has_value(); }, 30000));
    QVERIFY(!list.controller().failed());
    // The label has to be gone from the list, not just hidden.
    QVERIFY(QTest::qWaitFor([&] { return list.findChild<QLabel *>(u"smc-all-coins-error"_s) == nullptr; }, 5000));
}

QTEST_MAIN(TestSmcSetupsList)
#include "test_smc_setups_list.moc"
