#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "chart/indicators/smc/smc_badge.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/indicators/smc/smc_settings_controller.h"
#include "chart/indicators/smc/smc_settings_dialog.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "foundation/widgets/app_chip.h"
#include "smc_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::kSmcAdmin;

namespace {
const QString kOverlay = u"/dashboard/smc/overlay"_s;
const QString kSettings = u"/dashboard/smc/settings"_s;

// Loaded and drawn: the form is there and Save may be pressed.
bool loaded(SmcSettingsDialog *dialog)
{
    auto *save = dialog->findChild<QPushButton *>(u"smc-save"_s);
    // A record in the controller does not prove that the form's widgets exist, so the timeframe
    // combo is looked for too.
    return dialog->controller().settings().has_value() && save && save->isEnabled() &&
           dialog->findChild<QComboBox *>(u"smc-setting-timeframe"_s);
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}
} // namespace

// The SMC settings against the stand-in: the rule's drop-downs, the events, Save, Cancel and a
// refused save, opened from the chart's badge where the chart takes part.
class TestSmcSettingsDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void hourlyTimeframe();
    void eventOrder();
    void saveReloadsBehindSlowOverlay();
    void cancelReloadsNothing();
    void refusedSaveKeepsEdits();
    void theAllCoinsViewFitsItsList_data();
    void theAllCoinsViewFitsItsList();

private:
    std::unique_ptr<SmcSettingsDialog> openDialog();
    SmcSettingsDialog *openFromBadge(MyChartScreen *screen);
    test::SmcFixture m_fx;
};

void TestSmcSettingsDialog::initTestCase()
{
    QVERIFY2(m_fx.start(), m_fx.standin.output().constData());
}

void TestSmcSettingsDialog::init()
{
    // Runs before each test function and each data row, ahead of the sign-in, so faults and delays
    // set earlier are gone by the first request.
    QVERIFY(m_fx.standin.resetControls());
    m_fx.signIn(kSmcAdmin);
}

// The caller owns the dialog. If it is not loaded within 15 s it is destroyed and null is
// returned, so callers verify the pointer before using it.
std::unique_ptr<SmcSettingsDialog> TestSmcSettingsDialog::openDialog()
{
    auto dialog = std::make_unique<SmcSettingsDialog>(ApiClient(), m_fx.app->session);
    dialog->show();
    if (!QTest::qWaitFor([&] { return loaded(dialog.get()); }, 15000))
        return nullptr;
    return dialog;
}

// Opens the dialog as a keyboard user would. The caller does not own the result. Null means no
// dialog turned up; one still loading at the limit is returned as well, so a test that presses
// Save checks the button first.
SmcSettingsDialog *TestSmcSettingsDialog::openFromBadge(MyChartScreen *screen)
{
    SmcBadge *badge = screen->smcLayer().badge();
    if (!QTest::qWaitFor([&] { return badge->isVisible(); }, 15000))
        return nullptr;
    badge->setFocus();
    QTest::keyClick(badge, Qt::Key_Return);
    SmcSettingsDialog *dialog = nullptr;
    QTest::qWaitFor([&] {
        // The dialog is searched for under the app's root first and then under the chart's window,
        // so the test does not depend on which of them is its parent.
        dialog = m_fx.app->root->findChild<SmcSettingsDialog *>(u"smc-settings-dialog"_s);
        if (!dialog)
            dialog = screen->window()->findChild<SmcSettingsDialog *>(u"smc-settings-dialog"_s);
        return dialog && loaded(dialog);
    }, 15000);
    return dialog;
}

void TestSmcSettingsDialog::hourlyTimeframe()
{
    auto dialog = openDialog();
    QVERIFY(dialog);
    auto *timeframe = dialog->findChild<QComboBox *>(u"smc-setting-timeframe"_s);
    QVERIFY(timeframe);
    const int hourly = itemsOf(timeframe).indexOf(u"1h"_s);
    QVERIFY(hourly >= 0);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is raised
    // by hand.
    Q_EMIT timeframe->activated(hourly);
    // Checked without a wait: the record has to be corrected within the signal call, while the
    // widgets may follow later.
    QCOMPARE(dialog->controller().settings()->value(u"ema_timeframe"_s), QJsonValue(u"4h"_s));
    QVERIFY(QTest::qWaitFor([&] {
        // Looked up afresh on each poll, because a pointer taken before the change could belong to
        // a combo that has since been replaced.
        auto *ema = dialog->findChild<QComboBox *>(u"smc-setting-ema_timeframe"_s);
        return ema && itemsOf(ema) == QStringList{u"4h"_s} && ema->currentText() == u"4h"_s;
    }, 5000));
}

void TestSmcSettingsDialog::eventOrder()
{
    auto dialog = openDialog();
    QVERIFY(dialog);
    const QStringList choices = smcTextList(dialog->controller().settings()->value(u"event_choices"_s));
    QCOMPARE(choices.first(), u"SETUP"_s);
    // Switched on last, shown and sent in the place the choices give it.
    for (const QString &code : {u"EXPIRED"_s, u"FILLED"_s}) {
        AppChip *chip = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            chip = dialog->findChild<AppChip *>(u"smc-event-"_s + code);
            // The chip must start unselected, as the click toggles it and would otherwise switch
            // the event off.
            return chip && chip->isVisible() && !chip->property("selected").toBool();
        }, 5000));
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = dialog->findChild<AppChip *>(u"smc-event-"_s + code);
            return shown && shown->property("selected").toBool();
        }, 5000));
    }
    const QStringList events = smcTextList(dialog->controller().settings()->value(u"events"_s));
    // Walking the choices and keeping the codes that are switched on gives the required order. A
    // code in events that the choices lack would be missing here, and the comparison would fail.
    QStringList expected;
    for (const QString &code : choices) {
        if (events.contains(code))
            expected << code;
    }
    QCOMPARE(events, expected);
    // The clicks went EXPIRED first and FILLED second, so a list that simply appended each new
    // code would fail here.
    QVERIFY(events.indexOf(u"FILLED"_s) < events.indexOf(u"EXPIRED"_s));
}

void TestSmcSettingsDialog::saveReloadsBehindSlowOverlay()
{
    auto chart = m_fx.chart(kSmcAdmin);
    SmcChartController &smc = chart.screen->state().smc();
    // The first load has to be over before the counters are read, or it would be mistaken for the
    // load started below.
    QVERIFY(QTest::qWaitFor([&] { return smc.smcOverlay().has_value() && !smc.smcOverlayLoading(); }, 20000));
    const int puts = m_fx.standin.requestCount(kSettings, "PUT");

    // An overlay request held on the server while the settings are saved.
    m_fx.standin.control("POST", u"/control/faults"_s, {{u"path"_s, kOverlay}, {u"delay_ms"_s, 6000}, {u"count"_s, 1}});
    const CandlePayload payload = chart.screen->state().candlePayload();
    const int started = smc.overlayRequests();
    smc.scheduleSmcOverlayLoad(payload->value(u"symbol"_s).toString(), payload->value(u"timeframe"_s).toString(),
                               smcCandleTimes(chart.screen->state().candles().columns()), true);
    // The loading flag is set within the call itself, whereas the request counter may rise only
    // once the event loop runs, hence the wait that follows.
    QVERIFY(smc.smcOverlayLoading());
    QVERIFY(QTest::qWaitFor([&] { return smc.overlayRequests() == started + 1; }, 5000));
    const int held = started + 1;

    SmcSettingsDialog *dialog = openFromBadge(chart.screen);
    QVERIFY(dialog);
    // Closing may delete the dialog, and the QPointer then turns null instead of dangling. Deleted
    // and hidden both count as closed below.
    QPointer<SmcSettingsDialog> guard(dialog);
    auto *save = dialog->findChild<QPushButton *>(u"smc-save"_s);
    QVERIFY(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 15000));
    QCOMPARE(m_fx.standin.requestCount(kSettings, "PUT"), puts + 1);
    // The save's reload waits behind the held request, then runs.
    QVERIFY(smc.smcOverlayLoading() && smc.reloadQueued());
    // No second request yet. This holds only during the 6 s delay, so opening the dialog and
    // saving must both finish within it.
    QCOMPARE(smc.overlayRequests(), held);
    QVERIFY(QTest::qWaitFor([&] { return !smc.smcOverlayLoading() && !smc.reloadQueued(); }, 30000));
    // At least one more and not exactly one, since newly arrived candles may start a load of their
    // own.
    QVERIFY(smc.overlayRequests() >= held + 1);
}

void TestSmcSettingsDialog::cancelReloadsNothing()
{
    auto chart = m_fx.chart(kSmcAdmin);
    SmcChartController &smc = chart.screen->state().smc();
    QVERIFY(QTest::qWaitFor([&] { return smc.smcOverlay().has_value() && !smc.smcOverlayLoading(); }, 20000));
    SmcSettingsDialog *dialog = openFromBadge(chart.screen);
    QVERIFY(dialog);
    QPointer<SmcSettingsDialog> guard(dialog);
    // The key and the loading flag are taken before the click, so that a load already running is
    // not blamed on Cancel.
    const std::optional<QString> key = smc.smcOverlayKey();
    const bool loading = smc.smcOverlayLoading();
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"smc-cancel"_s), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 5000));
    // A deleted dialog can no longer be asked, so false stands in for its answer; one that is
    // merely hidden must really have answered false.
    QCOMPARE(guard ? guard->answer() : std::optional<bool>(false), std::optional<bool>(false));
    // A reload would have started, or queued behind a running load, as the dialog closed. Only a
    // new candle window (older history arriving) may have started a load of its own.
    QVERIFY(!smc.reloadQueued());
    // This fails only if nothing was loading before, something is loading now and the overlay key
    // is unchanged, which is what a reload caused by Cancel would look like.
    QVERIFY(loading || !smc.smcOverlayLoading() || smc.smcOverlayKey() != key);
}

void TestSmcSettingsDialog::refusedSaveKeepsEdits()
{
    auto dialog = openDialog();
    QVERIFY(dialog);
    // The edit goes in through the controller, so that there is a changed value to lose if the
    // refusal were to reload the record.
    dialog->controller().setSmcSetting(u"swing_bars"_s, 5);
    m_fx.standin.control("POST", u"/control/faults"_s,
                         {{u"path"_s, kSettings}, {u"status"_s, 422}, {u"count"_s, 1},
                          {u"body"_s, u"{\"detail\":\"swing_bars is not one of the choices\"}"_s}});
    auto *save = dialog->findChild<QPushButton *>(u"smc-save"_s);
    QVERIFY(QTest::qWaitFor([&] { return save->isEnabled(); }, 5000));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] {
        auto *error = dialog->findChild<QLabel *>(u"smc-settings-error"_s);
        // The dialog shows its own fixed sentence, not the detail text from the server's body.
        return error && error->text() == u"Could not save the SMC settings."_s;
    }, 10000));
    QVERIFY(dialog->isVisible());
    // An empty optional means the dialog has not been answered, unlike the false that Cancel
    // gives.
    QCOMPARE(dialog->answer(), std::optional<bool>());
    QCOMPARE(dialog->controller().settings()->value(u"swing_bars"_s).toInt(), 5);
    // Save comes back after the refusal, so the user can try again without reopening the dialog.
    QVERIFY(QTest::qWaitFor([&] { return save->isEnabled(); }, 5000));
}

// The list is shorter than the settings form: the dialog shrinks to it rather than leaving an
// empty band between the list and the buttons.
void TestSmcSettingsDialog::theAllCoinsViewFitsItsList_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("wide") << 1400;
    // Narrower than the list's 640 px: the dialog keeps inside the window.
    QTest::newRow("600 px") << 600;
}

void TestSmcSettingsDialog::theAllCoinsViewFitsItsList()
{
    QFETCH(int, windowWidth);
    QWidget window;
    window.resize(windowWidth, 880);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window on the stack is the dialog's parent and deletes it when the test returns, also
    // when a check fails early.
    auto *dialog = new SmcSettingsDialog(ApiClient(), m_fx.app->session, &window);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return loaded(dialog); }, 15000));
    auto *cancel = dialog->findChild<QPushButton *>(u"smc-cancel"_s);
    auto *form = dialog->findChild<QWidget *>(u"smc-settings-scroll"_s);
    // Free space between a page's bottom and the Cancel button, both in the dialog's coordinates.
    // A page at y 100 that is 500 high, with Cancel at y 620, gives 620 - (100 + 500) = 20.
    const auto gapBelow = [&](const QWidget *page) {
        return cancel->mapTo(dialog, QPoint(0, 0)).y() - (page->mapTo(dialog, QPoint(0, 0)).y() + page->height());
    };
    QVERIFY(QTest::qWaitFor([&] { return gapBelow(form) < 40; }));
    // Measured only after the gap has settled, because this height is the reference for both the
    // list and the way back.
    const int formHeight = form->height();
    dialog->findChild<QToolButton *>(u"smc-view:all"_s)->click();
    QWidget *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        list = dialog->findChild<QWidget *>(u"smc-setups-list"_s);
        return list && list->isVisible();
    }));
    QVERIFY(list->height() < formHeight);
    QVERIFY(QTest::qWaitFor([&] { return gapBelow(list) < 40; }));
    // The frame is included in the width, so in the 600 px row the borders have to fit as well.
    QVERIFY(dialog->frameGeometry().width() <= windowWidth);
    // And back: the form has its height again.
    dialog->findChild<QToolButton *>(u"smc-view:settings"_s)->click();
    QVERIFY(QTest::qWaitFor([&] { return form->isVisible() && gapBelow(form) < 40 && form->height() == formHeight; }));
}

QTEST_MAIN(TestSmcSettingsDialog)
#include "test_smc_settings_dialog.moc"
