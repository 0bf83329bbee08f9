/*
 * Clicks the real controls of alert rows inside a screen on the fixture's navigator, then compares
 * what the widgets show, what the service holds and which requests the fixture counted. One
 * fixture serves the whole run and is reset before and after each test. A test adds its alerts
 * first, then signs in and opens a screen; delays and failures are turned on only after that, so
 * that they act on the click under test. Rows and controls are looked up by object names that
 * contain the alert's id.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "alerts/all_price_alerts_screen.h"
#include "alerts/price_alert_sheet.h"
#include "alerts/price_alert_tile.h"
#include "alerts/price_alert_tile_list.h"
#include "alerts/price_alert_tile_switch.h"
#include "l10n/app_localizations.h"
#include "price_alert_screen_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AlertScreenFixture;

namespace {
// These are compared letter for letter, so the tests that use them need English as the current
// language.
const QString kDuplicate = u"An active alert with this price already exists."_s;
const QString kCouldNotSave = u"Could not save the alert. Please try again."_s;
} // namespace

// The alert row and the All alerts screen over a fixture backend: the texts in four languages,
// switching with the duplicate check, deleting, failures, and the controls held while their
// request runs.
class TestPriceAlertTile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void switchingOn_data();
    void switchingOn();
    void switchingOffNeverChecks();
    void controlHeldWhileItsRequestRuns_data();
    void controlHeldWhileItsRequestRuns();
    void failuresKeepTheAlert_data();
    void failuresKeepTheAlert();
    void allAlertsFollowsTheService();
    void sheetOpensAllAlerts();

private:
    AllPriceAlertsScreen *openAll();
    // Gives null when no row for this id is under the root, so a test can also use it to check
    // that a row is still there.
    PriceAlertTile *tile(qint64 id) const
    {
        return m_fixture.root->findChild<PriceAlertTile *>(u"price-alert:"_s + QString::number(id));
    }
    PriceAlertTileSwitch *switchOf(qint64 id) const
    {
        return m_fixture.root->findChild<PriceAlertTileSwitch *>(u"price-alert-switch:"_s + QString::number(id));
    }
    QToolButton *deleteOf(qint64 id) const
    {
        return m_fixture.root->findChild<QToolButton *>(u"price-alert-delete:"_s + QString::number(id));
    }
    // Returns a copy of the service's alert, or nothing when the id is not in its list. The tests
    // dereference the result directly, so call it for an alert that must still exist.
    std::optional<PriceAlert> held(qint64 id) const
    {
        for (const PriceAlert &alert : m_fixture.service->alerts()) {
            if (alert.id() == id)
                return alert;
        }
        return std::nullopt;
    }

    AlertScreenFixture m_fixture;
    // Turns null when the screen is destroyed, which is what cleanup waits for.
    QPointer<QWidget> m_screen;
};

void TestPriceAlertTile::initTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
    QVERIFY(m_fixture.start());
}

void TestPriceAlertTile::cleanupTestCase()
{
    m_fixture.stop();
}

void TestPriceAlertTile::init()
{
    m_fixture.reset();
}

void TestPriceAlertTile::cleanup()
{
    // The texts test changes the language, so it is set back here for the tests that follow.
    AppLocalizations::setCurrent(AppLanguage::English);
    m_fixture.root->navigator()->replaceAll(new QWidget);
    // The screen was built on the fixture's service, so the reset has to wait until the screen is
    // really gone. Its destruction may need the event loop, hence the retrying check.
    QTRY_VERIFY(!m_screen);
    m_fixture.reset();
}

AllPriceAlertsScreen *TestPriceAlertTile::openAll()
{
    // Signing in comes before the screen is built, and m_screen is set before the push so that
    // cleanup can watch this screen.
    m_fixture.signIn();
    auto *screen = new AllPriceAlertsScreen(*m_fixture.service);
    m_screen = screen;
    m_fixture.root->navigator()->push(screen);
    return screen;
}

void TestPriceAlertTile::texts_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("fired");
    QTest::addColumn<QString>("title"); // on All alerts, with the coin
    QTest::addColumn<QString>("subtitle");

    // The title shows 70000 with two decimals, but a small price such as 0.00001234 keeps its
    // digits, and a target that cannot be read becomes a dash. The subtitle names the firing count
    // only when it is above zero.
    QTest::newRow("every time, fired 3 times")
        << AppLanguage::English << true << u"70000"_s << u"EVERY_TIME"_s << 3 << u"BTC/USDT · Price rises to 70000.00"_s
        << u"Every time · Fired 3×"_s;
    QTest::newRow("never fired") << AppLanguage::English << false << u"60000"_s << u"ONCE"_s << 0
                                 << u"BTC/USDT · Price falls to 60000.00"_s << u"Once only"_s;
    QTest::newRow("a small price") << AppLanguage::English << true << u"0.00001234"_s << u"DAILY"_s << 1
                                   << u"BTC/USDT · Price rises to 0.00001234"_s << u"Once a day · Fired 1×"_s;
    QTest::newRow("a target that does not parse") << AppLanguage::English << true << u"abc"_s << u"ONCE"_s << 0
                                                  << u"BTC/USDT · Price rises to —"_s << u"Once only"_s;
    QTest::newRow("a missing target") << AppLanguage::English << false << u"null"_s << u"ONCE"_s << 0
                                      << u"BTC/USDT · Price falls to —"_s << u"Once only"_s;
    QTest::newRow("Malay") << AppLanguage::Malay << false << u"60000"_s << u"EVERY_TIME"_s << 2
                           << u"BTC/USDT · Harga turun ke 60000.00"_s << u"Setiap kali · Dicetuskan 2×"_s;
    QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << true << u"70000"_s << u"DAILY"_s << 3
                                        << u"BTC/USDT · 价格涨到 70000.00"_s << u"每天一次 · 已触发 3 次"_s;
    QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << true << u"70000"_s << u"ONCE"_s << 1
                                         << u"BTC/USDT · 價格漲到 70000.00"_s << u"僅一次 · 已觸發 1 次"_s;
}

void TestPriceAlertTile::texts()
{
    QFETCH(AppLanguage, language);
    QFETCH(bool, up);
    QFETCH(QString, target);
    QFETCH(QString, frequency);
    QFETCH(int, fired);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    // The language is set before the row is built, so the row takes its texts from it.
    AppLocalizations::setCurrent(language);
    const qint64 id = m_fixture.add(up, target, true, frequency, fired);
    openAll();
    PriceAlertTile *row = tile(id);
    QVERIFY(row);
    QStringList shown;
    // The labels are searched by text, not by name. When one is missing, the failure message lists
    // every text the row did show.
    for (const QLabel *label : row->findChildren<QLabel *>())
        shown.append(label->text());
    QVERIFY2(shown.contains(title), qPrintable(shown.join(u'|')));
    QVERIFY2(shown.contains(subtitle), qPrintable(shown.join(u'|')));
    // The sheet's rows leave the coin out.
    PriceAlertTile bare(*held(id), *m_fixture.service, false);
    // The expected text is cut from the full title. In "BTC/USDT · Price rises to 70000.00" the
    // separator starts at 8 and is 3 long, so the rest from 11 on remains: "Price rises to
    // 70000.00".
    QCOMPARE(bare.titleText(), title.mid(title.indexOf(u" · "_s) + 3));
}

void TestPriceAlertTile::switchingOn_data()
{
    QTest::addColumn<QString>("twin"); // the other alert: "UP 70000 on", or "ETH UP 70000 on"
    QTest::addColumn<QString>("target"); // of the alert switched on, an UP alert of BTC
    QTest::addColumn<bool>("refused");

    // Only a twin that is enabled and has the same coin, direction and price blocks the switch.
    // Each of the next four rows changes one of these.
    QTest::newRow("an enabled twin") << u"UP 70000 on"_s << u"70000"_s << true;
    QTest::newRow("a disabled twin") << u"UP 70000 off"_s << u"70000"_s << false;
    QTest::newRow("the other direction") << u"DOWN 70000 on"_s << u"70000"_s << false;
    QTest::newRow("another coin") << u"ETH UP 70000 on"_s << u"70000"_s << false;
    QTest::newRow("another price") << u"UP 70001 on"_s << u"70000"_s << false;
    // A target that cannot be read matches no twin, so the request is sent.
    QTest::newRow("its own target does not parse") << u"UP 70000 on"_s << u"abc"_s << false;
}

void TestPriceAlertTile::switchingOn()
{
    QFETCH(QString, twin);
    QFETCH(QString, target);
    QFETCH(bool, refused);
    QStringList parts = twin.split(u' ');
    // "ETH UP 70000 on" has four words, and taking the first leaves the direction, price and state
    // at 0, 1 and 2. With three words those places are already right and the coin is BTC.
    const QString symbol = parts.size() == 4 ? parts.takeFirst() : u"BTC"_s;
    m_fixture.add(parts[0] == u"UP"_s, parts[1], parts[2] == u"on"_s, u"ONCE"_s, 0, symbol);
    // The alert under test starts switched off, so one click asks to switch it on.
    const qint64 id = m_fixture.add(true, target, false);
    openAll();
    QVERIFY(!switchOf(id)->isChecked());
    QTest::mouseClick(switchOf(id), Qt::LeftButton);
    if (refused) {
        // The message and the switch are checked straight after the click, without waiting: the
        // refusal comes from the alerts already held, not from an answer.
        QCOMPARE(m_fixture.message(), kDuplicate);
        QVERIFY(!switchOf(id)->isChecked());
        // A request sent by mistake gets time to arrive here. Without the wait, a count of 0 would
        // prove little.
        QTest::qWait(50);
        QCOMPARE(m_fixture.countOf("PATCH", AlertScreenFixture::alertPath(id)), 0);
        QVERIFY(!held(id)->enabled());
        return;
    }
    // The service changes only after the answer, so this waits before the requests are counted.
    QTRY_VERIFY(held(id)->enabled());
    QCOMPARE(m_fixture.countOf("PATCH", AlertScreenFixture::alertPath(id)), 1);
    QVERIFY(switchOf(id)->isChecked());
    QVERIFY(switchOf(id)->isEnabled());
    QCOMPARE(m_fixture.message(), QString());
}

void TestPriceAlertTile::switchingOffNeverChecks()
{
    // Two equal alerts, both on: switching one of them on would be refused in this state, but
    // switching it off must go through without a message.
    m_fixture.add(true, u"70000"_s);
    const qint64 id = m_fixture.add(true, u"70000"_s);
    openAll();
    QVERIFY(switchOf(id)->isChecked());
    QTest::mouseClick(switchOf(id), Qt::LeftButton);
    QTRY_VERIFY(!held(id)->enabled());
    QCOMPARE(m_fixture.countOf("PATCH", AlertScreenFixture::alertPath(id)), 1);
    QCOMPARE(m_fixture.message(), QString());
    QVERIFY(!switchOf(id)->isChecked());
}

void TestPriceAlertTile::controlHeldWhileItsRequestRuns_data()
{
    QTest::addColumn<bool>("deleting");

    QTest::newRow("the switch") << false;
    QTest::newRow("the delete button") << true;
}

void TestPriceAlertTile::controlHeldWhileItsRequestRuns()
{
    QFETCH(bool, deleting);
    const qint64 id = m_fixture.add(true, u"70000"_s);
    openAll();
    // Set after the screen is open. The 600 ms keep the request running while the checks below
    // look at the controls.
    m_fixture.answerDelayMs = 600;
    // A finished delete destroys the row, so it is held by a pointer that turns null with it.
    QPointer<PriceAlertTile> row = tile(id);
    QAbstractButton *used = deleting ? static_cast<QAbstractButton *>(deleteOf(id)) : switchOf(id);
    QAbstractButton *other = deleting ? static_cast<QAbstractButton *>(switchOf(id)) : deleteOf(id);
    QTest::mouseClick(used, Qt::LeftButton);
    QVERIFY(!used->isEnabled());
    // Only the control that was used is locked; the other one on the same row stays usable.
    QVERIFY(other->isEnabled());
    // A second tap, as a click could not make it, still sends nothing more.
    if (deleting)
        row->deleteAlert();
    else
        row->switchTo(false);
    const QByteArray method = deleting ? "DELETE" : "PATCH";
    if (deleting) {
        QTRY_VERIFY(!row);
        // This was the only alert, so the empty text must appear once its row is gone.
        QCOMPARE(m_fixture.root->findChild<QWidget *>(u"all-price-alerts-empty"_s)->isVisible(), true);
    } else {
        QTRY_VERIFY(used->isEnabled());
        QVERIFY(!held(id)->enabled());
        QVERIFY(!switchOf(id)->isChecked());
    }
    // Counted after the request has ended: the click and the direct call together make one
    // request.
    QCOMPARE(m_fixture.countOf(method, AlertScreenFixture::alertPath(id)), 1);
}

void TestPriceAlertTile::failuresKeepTheAlert_data()
{
    QTest::addColumn<bool>("deleting");

    QTest::newRow("switching") << false;
    QTest::newRow("deleting") << true;
}

void TestPriceAlertTile::failuresKeepTheAlert()
{
    QFETCH(bool, deleting);
    const qint64 id = m_fixture.add(true, u"70000"_s);
    openAll();
    // Turned on after the screen is open, so that the failure hits the click's own request. Both
    // operations must end in the same message.
    m_fixture.failWrites = true;
    QTest::mouseClick(deleting ? static_cast<QAbstractButton *>(deleteOf(id)) : switchOf(id), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.message(), kCouldNotSave);
    QVERIFY(tile(id));
    QVERIFY(held(id)->enabled());
    // The controls may be released a little after the message appears, so this check retries.
    QTRY_VERIFY(switchOf(id)->isEnabled() && deleteOf(id)->isEnabled());
    QVERIFY(switchOf(id)->isChecked()); // back to what the service holds
}

void TestPriceAlertTile::allAlertsFollowsTheService()
{
    const qint64 first = m_fixture.add(true, u"70000"_s, true, u"EVERY_TIME"_s, 3);
    const qint64 second = m_fixture.add(false, u"3000"_s, false, u"ONCE"_s, 0, u"ETH"_s);
    AllPriceAlertsScreen *screen = openAll();
    // The empty text exists from the start and is only hidden while there are rows.
    QCOMPARE(screen->findChild<QLabel *>(u"all-price-alerts-empty"_s)->isVisible(), false);
    const QList<PriceAlertTile *> rows = screen->list()->tiles();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->alert().id(), first);
    QCOMPARE(rows[1]->alert().id(), second);
    QVERIFY(rows[0]->titleText().startsWith(u"BTC/USDT · "_s));
    QVERIFY(rows[1]->titleText().startsWith(u"ETH/USDT · "_s));
    QVERIFY(rows[0]->cursor().shape() != Qt::PointingHandCursor); // no tap action here

    // A row is kept across changes, so a running request keeps its row.
    QPointer<PriceAlertTile> kept = rows[1];
    // Deleting the first alert must leave the second one's row as the same object; a rebuilt row
    // would not match the kept pointer. The list is asked again each time because rows is a copy
    // from before the delete.
    QTest::mouseClick(deleteOf(first), Qt::LeftButton);
    QTRY_COMPARE(screen->list()->tiles().size(), 1);
    QCOMPARE(screen->list()->tiles().first(), kept.data());
    QTest::mouseClick(deleteOf(second), Qt::LeftButton);
    QTRY_VERIFY(screen->findChild<QLabel *>(u"all-price-alerts-empty"_s)->isVisible());
    QCOMPARE(screen->findChild<QLabel *>(u"all-price-alerts-empty"_s)->text(), u"No price alerts yet."_s);
    // The list is hidden once its last row goes, leaving only the empty text.
    QVERIFY(!screen->list()->isVisible());
}

void TestPriceAlertTile::sheetOpensAllAlerts()
{
    m_fixture.add(true, u"4000"_s, true, u"ONCE"_s, 0, u"ETH"_s);
    m_fixture.signIn();
    // The sheet is opened for BTC while the only alert is for ETH, so the single row found on the
    // next screen cannot come from the sheet's own coin.
    auto *sheet = new PriceAlertSheet(*m_fixture.service, u"BTCUSDT"_s);
    m_screen = sheet;
    m_fixture.root->navigator()->push(sheet);
    QCOMPARE(sheet->findChild<QPushButton *>(u"price-alerts-all"_s)->text(), u"All alerts"_s);
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"price-alerts-all"_s), Qt::LeftButton);
    // Read directly after the click, so the new screen has to be on top by the time the click
    // returns. The cast gives null if another screen is there.
    auto *all = qobject_cast<AllPriceAlertsScreen *>(m_fixture.root->navigator()->top());
    QVERIFY(all);
    QCOMPARE(all->list()->tiles().size(), 1); // every coin's alerts, not only the sheet's
}

// These tests build widgets, so they need the full application object.
QTEST_MAIN(TestPriceAlertTile)
#include "test_price_alert_tile.moc"
