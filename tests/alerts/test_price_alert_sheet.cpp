/*
 * Drives the price alert sheet through key presses, clicks and slider moves, and compares what it
 * shows, what its state holds and what the backend receives. A test first puts alerts, limit or
 * prices into the fixture, then calls open(), which signs in if needed and pushes the sheet.
 * Widgets are found by object name below the fixture's root, so those names are part of what is
 * tested. Unless a test changes the prices, the live price is 65000, and the expected numbers are
 * worked out from it. After each test the sheet has to be gone before the fixture is reset,
 * because it works on the fixture's service.
 */
#include <cmath>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "alerts/price_alert_sheet.h"
#include "alerts/price_alert_sheet_frequency.h"
#include "alerts/price_alert_sheet_state.h"
#include "alerts/price_alert_tile.h"
#include "foundation/widgets/submit_button.h"
#include "l10n/app_localizations.h"
#include "price_alert_screen_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AlertScreenFixture;
using vantorel::test::TlsFixtureServer;

namespace {
// The limit is written into this text, so it fits only tests that set a limit of 3.
const QString kLimit3 = u"Up to 3 alerts per coin."_s;
const QString kSamePrice = u"Enter a price above or below the current price."_s;
const QString kDuplicate = u"An active alert with this price already exists."_s;
const QString kCouldNotSave = u"Could not save the alert. Please try again."_s;
} // namespace

// The price alert sheet of one coin over a fixture backend: typing, steps and slider, the
// problems that block creating, creating and deleting, loading an alert, and the frequency
// chooser on both sides of 700 pixels.
class TestPriceAlertSheet final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void samePriceKeepsTheDirection();
    void anUntouchedSheetShowsNoProblem_data();
    void anUntouchedSheetShowsNoProblem();
    void fieldTakesOnlyDigitsPointsAndCommas();
    void problems_data();
    void problems();
    void steps_data();
    void steps();
    void slider();
    void openedWithoutAPrice_data();
    void openedWithoutAPrice();
    void createsWhatTheFieldShows_data();
    void createsWhatTheFieldShows();
    void oneCreateAtATime();
    void deleteAll_data();
    void deleteAll();
    void tappingATileLoadsIt();
    void frequencyChooser_data();
    void frequencyChooser();

private:
    PriceAlertSheet *open(const QString &symbol = u"BTC/USDT"_s, std::optional<double> openingPrice = std::nullopt);
    void type(const QString &text);
    // Gives null when no child has both the type and the name, so a renamed widget shows up as a
    // crash or a failed check.
    template <typename T>
    T *find(const QString &key) const
    {
        return m_fixture.root->findChild<T *>(key);
    }
    // A missing label, a hidden one and an empty one all give an empty string, so comparing with
    // QString() means "the user sees nothing". Visibility is asked relative to the sheet, which
    // leaves out whether the window itself is on screen.
    QString shown(const QString &key) const
    {
        auto *label = find<QLabel>(key);
        return label && label->isVisibleTo(m_sheet) ? label->text() : QString();
    }
    QString field() const { return find<QLineEdit>(u"price-alert-price"_s)->text(); }
    // A closed chooser can still be among the children for a while, so only a visible one counts.
    PriceAlertFrequencyChooser *shownChooser() const
    {
        for (auto *chooser : m_fixture.root->findChildren<PriceAlertFrequencyChooser *>()) {
            if (chooser->isVisible())
                return chooser;
        }
        return nullptr;
    }

    AlertScreenFixture m_fixture;
    // Turns null when the sheet is deleted, which is what cleanup waits for.
    QPointer<PriceAlertSheet> m_sheet;
};

void TestPriceAlertSheet::initTestCase()
{
    // The expected texts are English, so the language is fixed before any widget is built.
    AppLocalizations::setCurrent(AppLanguage::English);
    QVERIFY(m_fixture.start());
}

void TestPriceAlertSheet::cleanupTestCase()
{
    m_fixture.stop();
}

void TestPriceAlertSheet::init()
{
    m_fixture.reset();
}

void TestPriceAlertSheet::cleanup()
{
    // A test that stopped early can leave the chooser open. Rejecting it hides it, so
    // shownChooser() stops finding it and the loop ends.
    while (PriceAlertFrequencyChooser *left = shownChooser())
        left->reject();
    // A plain widget takes the sheet's place, and the navigator then lets go of the sheet. Its
    // deletion may come later, hence the wait on the next line.
    m_fixture.root->navigator()->replaceAll(new QWidget);
    QTRY_VERIFY(!m_sheet); // before its service goes
    m_fixture.reset();
}

PriceAlertSheet *TestPriceAlertSheet::open(const QString &symbol, std::optional<double> openingPrice)
{
    // Signing in is put off until here so that alerts and limits added by the test are already in
    // the first list. A test may also have signed in by itself.
    if (!m_fixture.service)
        m_fixture.signIn();
    m_sheet = new PriceAlertSheet(*m_fixture.service, symbol, openingPrice);
    m_fixture.root->navigator()->push(m_sheet);
    return m_sheet;
}

// Sends real keys instead of calling setText, so the sheet handles every value in between as an
// edit. The direction depends on this: 65000 typed over an empty field passes 6500 on its way.
void TestPriceAlertSheet::type(const QString &text)
{
    auto *price = find<QLineEdit>(u"price-alert-price"_s);
    price->selectAll();
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClicks(price, text);
}

void TestPriceAlertSheet::typing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("sliderLabel");
    QTest::addColumn<QString>("farAway"); // the warning, empty when none
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("canCreate");

    // The arg call replaces %1 and leaves the second percent sign as text.
    const auto far = [](int n) {
        return u"This price is %1% away from the current price. Please double-check it."_s.arg(n);
    };
    // 5000 / 65000 is 7.6923 %, which the slider and its label round to 8.
    QTest::newRow("70000 is near") << u"70000"_s << 7.6923 << u"+8%"_s << QString() << QString() << true << true;
    // 72000 is 10.77 % away. The percentage stops at 10, the slider's end, but the warning gives
    // the real distance, rounded to 11.
    QTest::newRow("72000 is far") << u"72000"_s << 10.0 << u"+10%"_s << far(11) << QString() << true << true;
    // 9.8462 % shows as +10% yet brings no warning, so the warning is decided on the distance
    // before rounding.
    QTest::newRow("71400 is just under 10%") << u"71400"_s << 9.8462 << u"+10%"_s << QString() << QString() << true
                                             << true;
    QTest::newRow("60000 falls") << u"60000"_s << -7.6923 << u"-8%"_s << QString() << QString() << false << true;
    // The distance of -23.08 % loses its sign in the warning.
    QTest::newRow("50000 falls far") << u"50000"_s << -10.0 << u"-10%"_s << far(23) << QString() << false << true;
    QTest::newRow("commas are ignored") << u"1,234.5"_s << -10.0 << u"-10%"_s << far(98) << QString() << false << true;
    // Typed key by key the current price is reached from below, so the direction is a fall.
    QTest::newRow("the current price") << u"65000"_s << 0.0 << u"0%"_s << QString() << kSamePrice << false << false;
    QTest::newRow("the current price with commas")
        << u"65,000.00"_s << 0.0 << u"0%"_s << QString() << kSamePrice << false << false;
    // Text that is no number leaves the direction as it was, here a rise, and blocks Create
    // without naming a problem.
    QTest::newRow("no number") << u"."_s << 0.0 << u"0%"_s << QString() << QString() << true << false;
    QTest::newRow("empty") << QString() << 0.0 << u"0%"_s << QString() << QString() << true << false;
    // Zero reads as a number, so it has a direction and a distance of 100 %, but no alert can be
    // created for it.
    QTest::newRow("zero") << u"0"_s << -10.0 << u"-10%"_s << far(100) << QString() << false << false;
}

void TestPriceAlertSheet::typing()
{
    QFETCH(QString, text);
    QFETCH(double, percent);
    QFETCH(QString, sliderLabel);
    QFETCH(QString, farAway);
    QFETCH(QString, problem);
    QFETCH(bool, up);
    QFETCH(bool, canCreate);
    open();
    QCOMPARE(shown(u"price-alert-current"_s), u"65000.00"_s);
    QCOMPARE(field(), u"65000.00"_s);

    type(text);
    const PriceAlertSheetState &state = m_sheet->state();
    // The expected percentages are written with four decimals, hence the tolerance.
    QVERIFY2(std::abs(state.percent() - percent) < 0.001, qPrintable(QString::number(state.percent())));
    QCOMPARE(find<QSlider>(u"price-alert-slider"_s)->value(), int(std::lround(percent)));
    QCOMPARE(shown(u"price-alert-slider-label"_s), sliderLabel);
    const auto *warning = find<QWidget>(u"price-alert-far-away"_s);
    QCOMPARE(warning->isVisibleTo(m_sheet), !farAway.isEmpty());
    // The banner's text is in its last label, so a label added after it would break this check.
    if (!farAway.isEmpty())
        QVERIFY(warning->findChildren<QLabel *>().last()->text() == farAway);
    QCOMPARE(shown(u"price-alert-problem"_s), problem);
    const QString direction = up ? u"Price rises to"_s : u"Price falls to"_s;
    QCOMPARE(find<QWidget>(u"price-alert-direction"_s)->findChildren<QLabel *>().last()->text(), direction);
    QCOMPARE(find<QPushButton>(u"price-alert-create"_s)->isEnabled(), canCreate);
}

void TestPriceAlertSheet::samePriceKeepsTheDirection()
{
    open();
    // 650000 is above the live price. Taking one digit off lands on exactly 65000, this time from
    // above, so the direction stays a rise where typing() sees a fall.
    type(u"650000"_s);
    QVERIFY(m_sheet->state().isUp());
    QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_Backspace);
    QCOMPARE(field(), u"65000"_s);
    QCOMPARE(shown(u"price-alert-problem"_s), kSamePrice);
    QVERIFY(m_sheet->state().isUp());
    // The live price moving past the typed one does not turn the direction: only the input does.
    m_fixture.prices = QHash<QString, double>{{u"BTCUSDT"_s, 70000.0}};
    // The live price is now 70000 and the field still holds 65000. The two differ, so the problem
    // goes away, but the direction stays.
    m_fixture.checkPrices();
    QCOMPARE(shown(u"price-alert-current"_s), u"70000.00"_s);
    QVERIFY(m_sheet->state().isUp());
    QCOMPARE(shown(u"price-alert-problem"_s), QString());
    QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_1);
    QVERIFY(m_sheet->state().isUp()); // 650001 is above 70000
    // The two key presses go from 650001 over 65000 to 6500.
    QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_Backspace);
    QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_Backspace);
    QVERIFY(!m_sheet->state().isUp()); // 6500 is below
}

void TestPriceAlertSheet::anUntouchedSheetShowsNoProblem_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("then"); // what the user types next
    QTest::addColumn<QString>("problem");
    QTest::newRow("on the current price, then typed again") << 10 << u"65000"_s << kSamePrice;
    // "limit" is a marker, not the expected text. The test takes the wording from the sheet's
    // state, because kLimit3 does not fit a limit of 1.
    QTest::newRow("at the limit, then a price") << 1 << u"75000"_s << u"limit"_s;
}

// The sheet opens on the current price: nothing is wrong before the user changes it, though
// Create waits; the first change shows the problem.
void TestPriceAlertSheet::anUntouchedSheetShowsNoProblem()
{
    QFETCH(int, limit);
    QFETCH(QString, then);
    QFETCH(QString, problem);
    // One BTC alert, far from the typed prices: it fills the limit of 1 in the second row and does
    // not get in the way in the first.
    m_fixture.add(true, u"90000"_s, true, u"ONCE"_s, 0, u"BTC"_s);
    m_fixture.limit = limit;
    open();
    QCOMPARE(field(), u"65000.00"_s);
    QCOMPARE(shown(u"price-alert-problem"_s), QString());
    QVERIFY(!find<QWidget>(u"price-alert-problem"_s)->isVisibleTo(m_sheet));
    QVERIFY(!find<QPushButton>(u"price-alert-create"_s)->isEnabled());
    type(then);
    // The "?" can never equal an empty label, so a state without a problem fails here instead of
    // matching a sheet that shows nothing.
    QCOMPARE(shown(u"price-alert-problem"_s), problem == u"limit" ? m_sheet->state().problemText().value_or(u"?"_s)
                                                                   : problem);
    QVERIFY(!shown(u"price-alert-problem"_s).isEmpty());
}

void TestPriceAlertSheet::fieldTakesOnlyDigitsPointsAndCommas()
{
    open();
    // The keys are filtered one by one: letters and signs drop out, even the "e" and "+" that a
    // number in scientific notation could hold. What is left need not be a readable number.
    type(u"1a2b.3,4-5e+"_s);
    QCOMPARE(field(), u"12.3,45"_s);
}

void TestPriceAlertSheet::problems_data()
{
    QTest::addColumn<QStringList>("alerts"); // "UP 70000 on" and, for another coin, "ETH UP 70000 on"
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");

    const QStringList three{u"UP 70000 on"_s, u"DOWN 60000 off"_s, u"UP 80000 off"_s};
    QTest::newRow("the limit of 3, also with disabled alerts") << three << 3 << u"75000"_s << kLimit3;
    // 65000 is also the live price, so two problems apply at once and the limit has to win.
    QTest::newRow("the limit goes before the same price") << three << 3 << u"65000"_s << kLimit3;
    QTest::newRow("below the limit") << three << 4 << u"75000"_s << QString();
    // There are three alerts in all but only one for BTC, which is below the limit of 2.
    QTest::newRow("other coins do not count")
        << QStringList{u"ETH UP 4000 on"_s, u"ETH UP 4100 on"_s, u"UP 70000 on"_s} << 2 << u"75000"_s << QString();
    QTest::newRow("an enabled duplicate") << QStringList{u"UP 70000 on"_s} << 10 << u"70000"_s << kDuplicate;
    // Duplicates are compared as numbers: "70,000.00" and "70000" are the same target.
    QTest::newRow("the duplicate read with commas") << QStringList{u"UP 70000 on"_s} << 10 << u"70,000.00"_s << kDuplicate;
    QTest::newRow("a disabled twin is no duplicate") << QStringList{u"UP 70000 off"_s} << 10 << u"70000"_s << QString();
    QTest::newRow("the other direction is no duplicate")
        << QStringList{u"DOWN 70000 on"_s} << 10 << u"70000"_s << QString();
    QTest::newRow("another coin is no duplicate") << QStringList{u"ETH UP 70000 on"_s} << 10 << u"70000"_s << QString();
    // The unreadable alert comes first, so the search has to go on past it to find the real
    // duplicate.
    QTest::newRow("a target that does not parse is passed over")
        << QStringList{u"UP abc on"_s, u"UP 70000 on"_s} << 10 << u"70000"_s << kDuplicate;
}

void TestPriceAlertSheet::problems()
{
    QFETCH(QStringList, alerts);
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    for (const QString &spec : std::as_const(alerts)) {
        QStringList parts = spec.split(u' ');
        // Four words mean that a coin comes first. Taking it off leaves direction, target and
        // on/off at the same positions in both forms.
        const QString symbol = parts.size() == 4 ? parts.takeFirst() : u"BTC"_s;
        m_fixture.add(parts[0] == u"UP"_s, parts[1], parts[2] == u"on"_s, u"ONCE"_s, 0, symbol);
    }
    // Set before open(), because the limit reaches the sheet with the list loaded at sign-in.
    m_fixture.limit = limit;
    open();
    type(typed);
    QCOMPARE(shown(u"price-alert-problem"_s), problem);
    // Every price typed here is a valid one, so the problem alone decides whether Create is
    // enabled.
    QCOMPARE(find<QPushButton>(u"price-alert-create"_s)->isEnabled(), problem.isEmpty());
    // A problem hides the distance warning.
    if (!problem.isEmpty())
        QVERIFY(!find<QWidget>(u"price-alert-far-away"_s)->isVisibleTo(m_sheet));
}

// The step is 10 in every row that moves, whether the field holds 1000 or 70000.
void TestPriceAlertSheet::steps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("control"); // a button's key, or "Up" / "Down" in the field
    QTest::addColumn<QString>("after");

    QTest::newRow("plus") << u"65000.00"_s << u"price-alert-plus"_s << u"65010.00"_s;
    QTest::newRow("minus") << u"65000.00"_s << u"price-alert-minus"_s << u"64990.00"_s;
    QTest::newRow("the Up key") << u"70000"_s << u"Up"_s << u"70010.00"_s;
    QTest::newRow("the Down key") << u"70000"_s << u"Down"_s << u"69990.00"_s;
    // 10 - 10 would be zero and 4 - 10 negative, so minus does nothing. The text is not even
    // reformatted to 10.00.
    QTest::newRow("minus at the step stays") << u"10"_s << u"price-alert-minus"_s << u"10"_s;
    QTest::newRow("minus below the step stays") << u"4"_s << u"price-alert-minus"_s << u"4"_s;
    // An empty field counts from the live price: 65000 + 10.
    QTest::newRow("plus from an empty field starts at the price") << QString() << u"price-alert-plus"_s
                                                                 << u"65010.00"_s;
    QTest::newRow("plus from commas") << u"1,000"_s << u"price-alert-plus"_s << u"1010.00"_s;
}

void TestPriceAlertSheet::steps()
{
    QFETCH(QString, typed);
    QFETCH(QString, control);
    QFETCH(QString, after);
    open();
    type(typed);
    // The arrow keys are sent to the text field, which has to hand them on as steps.
    if (control == u"Up"_s || control == u"Down"_s)
        QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), control == u"Up"_s ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::mouseClick(find<QToolButton>(control), Qt::LeftButton);
    QCOMPARE(field(), after);
    // The cursor ends up behind the last digit, so the user can go on typing after a step.
    QCOMPARE(find<QLineEdit>(u"price-alert-price"_s)->cursorPosition(), int(after.size()));
}

void TestPriceAlertSheet::slider()
{
    open();
    auto *slider = find<QSlider>(u"price-alert-slider"_s);
    QVERIFY(slider->isEnabled());
    QCOMPARE(slider->minimum(), -10);
    QCOMPARE(slider->maximum(), 10);
    // 65000 × 1.05 is 68250, and the -7 below gives 65000 × 0.93 = 60450. The slider writes the
    // field, and the direction follows its sign.
    slider->setValue(5);
    QCOMPARE(field(), u"68250.00"_s);
    QCOMPARE(shown(u"price-alert-slider-label"_s), u"+5%"_s);
    QVERIFY(m_sheet->state().isUp());
    slider->setValue(-7);
    QCOMPARE(field(), u"60450.00"_s);
    QCOMPARE(shown(u"price-alert-slider-label"_s), u"-7%"_s);
    QVERIFY(!m_sheet->state().isUp());
    QCOMPARE(m_sheet->state().percent(), -7.0);
}

void TestPriceAlertSheet::openedWithoutAPrice_data()
{
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("fieldAfter");

    QTest::newRow("the live price fills the field") << QString() << u"3000.00"_s;
    QTest::newRow("what the user typed stays") << u"2900"_s << u"2900"_s;
}

void TestPriceAlertSheet::openedWithoutAPrice()
{
    QFETCH(QString, typedBefore);
    QFETCH(QString, fieldAfter);
    // Has to come before open(), or the sheet would find a price at once.
    m_fixture.prices.reset(); // the ticker fails until the test sets prices
    open(u"ETH/USDT"_s);
    QCOMPARE(shown(u"price-alert-current"_s), u"-"_s);
    QCOMPARE(field(), QString());
    // Without a live price there is nothing to take a percentage of.
    QVERIFY(!find<QSlider>(u"price-alert-slider"_s)->isEnabled());
    if (!typedBefore.isEmpty())
        type(typedBefore);
    // Holds for both rows: even a typed price of 2900 is not enough while the live price is
    // unknown.
    QVERIFY(!find<QPushButton>(u"price-alert-create"_s)->isEnabled());

    m_fixture.prices = QHash<QString, double>{{u"ETHUSDT"_s, 3000.0}};
    // Brings the first price to the open sheet. It may fill an empty field but must not overwrite
    // what was typed.
    m_fixture.checkPrices();
    QCOMPARE(shown(u"price-alert-current"_s), u"3000.00"_s);
    QCOMPARE(field(), fieldAfter);
    QVERIFY(find<QSlider>(u"price-alert-slider"_s)->isEnabled());
}

void TestPriceAlertSheet::createsWhatTheFieldShows_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("message");

    QTest::newRow("the button") << false << false << u"Alert created"_s;
    QTest::newRow("Enter") << true << false << u"Alert created"_s;
    QTest::newRow("a refusal") << false << true << kCouldNotSave;
}

void TestPriceAlertSheet::createsWhatTheFieldShows()
{
    QFETCH(bool, byEnter);
    QFETCH(bool, fails);
    QFETCH(QString, message);
    open(u"BTCUSDT"_s);
    // Switched on after open(), with the sheet already in place, so that it is the create that
    // gets refused.
    m_fixture.failWrites = fails;
    type(u"1,234.5"_s);
    m_sheet->state().setFrequency(PriceAlertFrequency::everyTime);
    // Taken before the create: a success is followed by one more list load, a refusal by none.
    const int loads = m_fixture.listLoads();
    if (byEnter)
        QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_Return);
    else
        QTest::mouseClick(find<QPushButton>(u"price-alert-create"_s), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.message(), message);
    QVERIFY(!m_sheet->state().isBusy());
    // The field keeps the text exactly as typed, commas included, after a success as well as after
    // a refusal.
    QCOMPARE(field(), u"1,234.5"_s);
    QCOMPARE(m_fixture.countOf("POST", AlertScreenFixture::kList), 1);
    if (fails) {
        QCOMPARE(m_fixture.listLoads(), loads);
        return;
    }
    // The symbol as the sheet holds it, the typed text without commas, in the backend's key order.
    const TlsFixtureServer::Request *post = nullptr;
    // Exactly one POST was counted above, so the pointer is set once and is not null afterwards.
    for (const TlsFixtureServer::Request &request : std::as_const(m_fixture.server.requests)) {
        if (request.method == "POST")
            post = &request;
    }
    QCOMPARE(post->body,
             QByteArray(R"({"symbol":"BTCUSDT","direction":"DOWN","target_price":"1234.5","frequency":"EVERY_TIME"})"));
    QCOMPARE(m_fixture.listLoads(), loads + 1);
}

void TestPriceAlertSheet::oneCreateAtATime()
{
    open();
    // Set after open(), so that sign-in is not slowed down. The 600 ms keep the first create
    // unanswered while the next two attempts are made.
    m_fixture.answerDelayMs = 600;
    type(u"70000"_s);
    auto *create = find<SubmitButton>(u"price-alert-create"_s);
    QTest::mouseClick(create, Qt::LeftButton);
    QVERIFY(create->isBusy());
    QVERIFY(!create->isEnabled());
    QTest::keyClick(find<QLineEdit>(u"price-alert-price"_s), Qt::Key_Return);
    // Calls the method directly, past the disabled button, so createAlert() itself has to turn
    // away a second create.
    m_sheet->createAlert();
    QTRY_VERIFY(!m_sheet->state().isBusy());
    QCOMPARE(m_fixture.countOf("POST", AlertScreenFixture::kList), 1);
    QVERIFY(create->isEnabled());
}

void TestPriceAlertSheet::deleteAll_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("message");

    QTest::newRow("confirmed") << int(QDialog::Accepted) << false << 1 << true << QString();
    QTest::newRow("cancelled") << int(QDialog::Rejected) << false << 0 << false << QString();
    QTest::newRow("refused") << int(QDialog::Accepted) << true << 1 << false << kCouldNotSave;
}

void TestPriceAlertSheet::deleteAll()
{
    QFETCH(int, answer);
    QFETCH(bool, fails);
    QFETCH(int, deletes);
    QFETCH(bool, emptied);
    QFETCH(QString, message);
    // Two alerts for the sheet's coin, one of them disabled, and one for another coin that has to
    // survive.
    m_fixture.add(true, u"70000"_s);
    m_fixture.add(false, u"60000"_s, false);
    const qint64 other = m_fixture.add(true, u"4000"_s, true, u"ONCE"_s, 0, u"ETH"_s);
    open();
    auto *deleteAll = find<QPushButton>(u"price-alerts-delete-all"_s);
    QVERIFY(deleteAll->isVisibleTo(m_sheet));
    QVERIFY(!find<QWidget>(u"price-alerts-empty"_s)->isVisibleTo(m_sheet));
    m_fixture.failWrites = fails;
    // The answer has to be waiting before the click, because the click is what brings up the
    // question.
    Navigator::setNextDialogAnswer(answer);
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    QTRY_COMPARE(m_fixture.countOf("DELETE", AlertScreenFixture::kList), deletes);
    if (emptied) {
        QTRY_COMPARE(shown(u"price-alerts-empty"_s), u"No alerts for this coin yet."_s);
        QVERIFY(!deleteAll->isVisibleTo(m_sheet));
        QCOMPARE(m_fixture.service->alerts().size(), 1);
        QCOMPARE(m_fixture.service->alerts().first().id(), other);
        for (const TlsFixtureServer::Request &sent : std::as_const(m_fixture.server.requests)) {
            if (sent.method == "DELETE") {
                // The query is cut out of the request target behind the "?" and fully decoded, so
                // the slash in the symbol compares equal even if it was sent percent-encoded.
                const QUrlQuery query(QString::fromUtf8(sent.target.mid(sent.target.indexOf('?') + 1)));
                QCOMPARE(query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded), u"BTC/USDT"_s);
            }
        }
    } else {
        // An empty message means that cancelling says nothing; only a refusal is reported.
        QTRY_COMPARE(m_fixture.message(), message);
        QCOMPARE(m_fixture.service->alertsForSymbol(u"BTC"_s).size(), 2);
        QVERIFY(deleteAll->isVisibleTo(m_sheet));
    }
}

void TestPriceAlertSheet::tappingATileLoadsIt()
{
    const qint64 id = m_fixture.add(false, u"60000"_s, false, u"EVERY_TIME"_s, 2);
    open();
    // Starts from a rise at 70000, so loading the alert has to change both price and direction to
    // pass.
    type(u"70000"_s);
    QVERIFY(m_sheet->state().isUp());
    auto *tile = find<PriceAlertTile>(u"price-alert:"_s + QString::number(id));
    QVERIFY(tile);
    QCOMPARE(tile->titleText(), u"Price falls to 60000.00"_s); // no coin on the sheet's rows
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, tile->height() / 2));
    // The stored "60000" goes into the field formatted, not as it was saved.
    QCOMPARE(field(), u"60000.00"_s);
    QVERIFY(!m_sheet->state().isUp());
    QCOMPARE(find<QPushButton>(u"price-alert-frequency"_s)->text(), u"Every time"_s);
    // Loading makes no request: creating afterwards makes a new alert.
    QCOMPARE(m_fixture.countOf("PATCH", AlertScreenFixture::alertPath(id)), 0);
}

void TestPriceAlertSheet::frequencyChooser_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("bottomSheet");
    QTest::addColumn<QString>("choice"); // empty: closed without a choice
    QTest::addColumn<bool>("onDescription"); // the click lands on the description under the row
    QTest::addColumn<QString>("row");

    // The widths lie on both sides of the switch: 699 is still a bottom sheet and 700 already a
    // dialog.
    QTest::newRow("599 a bottom sheet") << 599 << true << u"DAILY"_s << false << u"Once a day"_s;
    QTest::newRow("699 a bottom sheet") << 699 << true << u"EVERY_TIME"_s << true << u"Every time"_s;
    QTest::newRow("700 a dialog") << 700 << false << u"DAILY"_s << true << u"Once a day"_s;
    // Closing without a choice must leave the button on the earlier value.
    QTest::newRow("1200 a dialog, closed") << 1200 << false << QString() << false << u"Once only"_s;
}

void TestPriceAlertSheet::frequencyChooser()
{
    QFETCH(int, width);
    QFETCH(bool, bottomSheet);
    QFETCH(QString, choice);
    QFETCH(bool, onDescription);
    QFETCH(QString, row);
    // Set before the chooser opens, so that it finds the width it has to choose its form by.
    m_fixture.root->resize(width, 760);
    open();
    auto *frequency = find<QPushButton>(u"price-alert-frequency"_s);
    QCOMPARE(frequency->text(), u"Once only"_s);
    QTest::mouseClick(frequency, Qt::LeftButton);
    PriceAlertFrequencyChooser *chooser = nullptr;
    // The inner parentheses mark the assignment as intended: each try stores the chooser found,
    // until there is one.
    QTRY_VERIFY((chooser = shownChooser()));
    QCOMPARE(chooser->isBottomSheet(), bottomSheet);
    const QRect window = m_fixture.root->geometry();
    const QRect placed = chooser->geometry();
    // The bottom sheet takes the window's full width and sits on its lower edge; the dialog is
    // narrower, centred from left to right and ends above that edge.
    if (bottomSheet) {
        QCOMPARE(placed.width(), window.width());
        QCOMPARE(placed.bottom(), window.bottom());
    } else {
        QVERIFY(placed.width() < window.width());
        QCOMPARE(placed.center().x(), window.center().x());
        QVERIFY(placed.bottom() < window.bottom());
    }
    // Each value in order, the current one selected, with its description.
    const QStringList wires{u"ONCE"_s, u"DAILY"_s, u"EVERY_TIME"_s};
    const QList<QRadioButton *> radios = chooser->findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 3);
    for (qsizetype i = 0; i < wires.size(); ++i) {
        QCOMPARE(radios[i]->objectName(), u"price-alert-frequency:"_s + wires[i]);
        QCOMPARE(radios[i]->isChecked(), i == 0);
    }
    // The chooser may be deleted once it closes, so the later check goes through this pointer,
    // which then turns null.
    QPointer<PriceAlertFrequencyChooser> guard(chooser);
    if (choice.isEmpty()) {
        chooser->reject();
    } else if (onDescription) {
        // The chosen value is turned into its button's text, then matched with the label whose
        // "frequency" property is the index of that button: for DAILY that is 1. Labels without
        // the property are passed over.
        const QString description = chooser->findChild<QRadioButton *>(u"price-alert-frequency:"_s + choice)->text();
        QLabel *under = nullptr;
        for (QLabel *label : chooser->findChildren<QLabel *>()) {
            if (label->property("frequency").isValid() && radios.at(label->property("frequency").toInt())->text() == description)
                under = label;
        }
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton);
    } else {
        // Far right on the row, away from its circle and label.
        auto *radio = chooser->findChild<QRadioButton *>(u"price-alert-frequency:"_s + choice);
        // A plain QRadioButton reacts only on its circle and text, so a click 4 pixels from the
        // right edge shows that the whole row can be clicked.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() - 4, radio->height() / 2));
    }
    QTRY_VERIFY(!guard || !guard->isVisible());
    QTRY_COMPARE(frequency->text(), row);
    // The root is shared by all the tests, so the width is put back for the next one.
    m_fixture.root->resize(800, 760);
}

// Widgets need a full QApplication, unlike a test that only talks to the service.
QTEST_MAIN(TestPriceAlertSheet)
#include "test_price_alert_sheet.moc"
