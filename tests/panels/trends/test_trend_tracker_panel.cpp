/*
 * Drives the Trend Tracker panel the way a user would, with payloads put straight into the
 * controller instead of loaded from a server. The panel tests open a fresh fixture, feed the
 * controller, act through clicks, keys or controller calls, then read back widgets found by object
 * name and the controller's fields. The guide and the timeline dialog are built on their own,
 * without a panel. The display language is process-wide state, so it is put back to English around
 * each test. Many checks follow an action without waiting, which means the panel must update
 * within the same call; the QTRY checks mark where the event loop has to run first.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/selector_chip.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/lifecycle_timeline_dialog.h"
#include "panels/trends/tracker/trend_coins_list.h"
#include "panels/trends/tracker/trend_hover_card.h"
#include "panels/trends/tracker/trend_row_card.h"
#include "panels/trends/tracker/trend_tracker_controls.h"
#include "panels/trends/tracker/trend_tracker_guide.h"
#include "panels/trends/tracker/trend_tracker_header.h"
#include "trend_panel_fixture.h"
#include "trend_rows_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A pointer moving over the widget, delivered as the window would deliver it.
void moveOver(QWidget *widget, QPoint at)
{
    // No button is held, so the widget sees a hover and not a drag. sendEvent delivers before it
    // returns and does not take ownership, which is why the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Collects the texts of labels not hidden inside root. isVisibleTo(root) ignores whether root
// itself is on screen, so this also works on a dialog that was never shown.
QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            texts.append(label->text());
    return texts;
}
} // namespace

// The Trend Tracker on screen: header, legend, views, chips, rows, hover and the dialogs.
class TrendTrackerPanelTest final : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by open() and dropped in cleanup(), so no test inherits another's preferences,
    // navigation or recorded taps.
    std::unique_ptr<test::TrendPanelFixture> m_fixture;

    // The returned reference comes from the fixture, so it must not be used after the next open()
    // or after cleanup().
    TrendTrackerPanel &open(QSize size = {1000, 900})
    {
        m_fixture = std::make_unique<test::TrendPanelFixture>();
        return m_fixture->open(size);
    }

private Q_SLOTS:
    void init() { AppLocalizations::setCurrent(AppLanguage::English); }
    // Qt Test calls this after a failed test too, so a check that returns early in a language
    // other than English cannot affect the next test. The fixture goes first, so its panel is gone
    // before the language changes.
    void cleanup()
    {
        m_fixture.reset();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Walks through the header in one go: the bell before and after a payload, its dialog, the
    // validation button when signed out, full screen by keyboard and the saved legend toggle.
    void headerButtonsAndKeys()
    {
        TrendTrackerPanel &panel = open();
        TrendTrackerHeader *header = panel.header();
        QVERIFY(header);
        auto *alerts = header->findChild<QAbstractButton *>(u"trend-tracker-alert-settings"_s);
        auto *refresh = header->findChild<QAbstractButton *>(u"trend-tracker-refresh"_s);
        auto *fullScreen = header->findChild<QAbstractButton *>(u"trend-tracker-fullscreen"_s);
        QVERIFY(header->findChild<QAbstractButton *>(u"trend-tracker-guide"_s));
        QVERIFY(header->findChild<QAbstractButton *>(u"trend-tracker-forward-validation"_s));
        QVERIFY(alerts && refresh && fullScreen);
        QVERIFY(!alerts->isEnabled()); // no payload yet
        panel.controller().replacePayload(test::trendPayload(3));
        QVERIFY(alerts->isEnabled());
        // The bell opens the Lifecycle alerts dialog over the page; with nobody signed in the
        // validation button opens nothing.
        Navigator *navigator = m_fixture->root->navigator();
        // Taken before the click, so the later comparisons prove that the dialog is a window of
        // its own and not a page pushed on the navigator.
        const int depth = navigator->depth();
        // The dialog is looked up among the application's top-level windows, not the panel's
        // children. Hidden ones are skipped, so a dialog that is closed but not yet deleted does
        // not count as shown.
        const auto shownDialog = [](const QString &key) -> QDialog * {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == key && w->isVisible())
                    return qobject_cast<QDialog *>(w);
            return nullptr;
        };
        // click() has to return while the dialog is still open; a dialog run with exec() would
        // block here and the next line would never be reached.
        alerts->click();
        QDialog *settings = shownDialog(u"trend-tracker-alert-settings-dialog"_s);
        QVERIFY(settings);
        QCOMPARE(navigator->depth(), depth);
        // QPointer turns null when the dialog is destroyed. The check on it retries because the
        // deletion may need a turn of the event loop after reject().
        QPointer<QDialog> gone(settings);
        settings->reject();
        QTRY_VERIFY(!gone); // and the window takes keys again
        header->findChild<QAbstractButton *>(u"trend-tracker-forward-validation"_s)->click();
        QVERIFY(!shownDialog(u"trend-tracker-validation-dialog"_s));
        QCOMPARE(navigator->depth(), depth);
        QVERIFY(fullScreen->isVisible());
        fullScreen->setFocus();
        QTest::keyClick(fullScreen, Qt::Key_Return);
        QCOMPARE(m_fixture->fullScreenOpened, 1);
        // The legend toggle flips the legend and saves it.
        auto *legend = header->findChild<QAbstractButton *>(u"trend-tracker-legend-toggle"_s);
        QTest::mouseClick(legend, Qt::LeftButton);
        QVERIFY(!panel.controller().fields().showLegend);
        // Comparing with an optional that holds false tells a saved "off" from a key that was
        // never written, which would be an empty optional.
        QCOMPARE(m_fixture->preferences.getBool(u"dashboard_trend_tracker_show_legend"_s), std::optional(false));
        // Full screen has no header.
        test::TrendPanelFixture full;
        // header() returns null in full screen, so callers that can run there must test the
        // pointer before using it.
        QVERIFY(!full.open({1000, 900}, true).header());
    }

    void legendCounts_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("entries");
        // The rows are empty, so the legend has to take its numbers from the payload's own count
        // fields. "falling" is a string on purpose: "2" must read the same as the number 2.
        QTest::newRow("counts") << QByteArray(R"({"data": [], "rising": 3, "falling": "2", "flat": 1})")
                                << QStringList{u"Bullish 3"_s, u"Bearish 2"_s, u"Neutral 1"_s};
        // Missing counts show as 0; the entries themselves do not disappear.
        QTest::newRow("absent counts") << QByteArray(R"({"data": []})")
                                       << QStringList{u"Bullish 0"_s, u"Bearish 0"_s, u"Neutral 0"_s};
    }
    void legendCounts()
    {
        QFETCH(QByteArray, payload);
        TrendTrackerPanel &panel = open();
        panel.controller().replacePayload(jsonObject(payload.constData()));
        QWidget *legend = panel.statusBar()->legend();
        QVERIFY(legend);
        // QTEST compares with the "entries" column of the current data row. The whole list has to
        // match, so an extra visible label or a changed order fails as well.
        QTEST(labelTexts(legend), "entries");
    }

    void emptyTexts()
    {
        TrendTrackerPanel &panel = open();
        // Signed out: no request, and both views show their empty texts.
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Summary);
        QVERIFY(labelTexts(panel.summary()).contains(u"No coin is holding this side right now."_s));
        panel.controller().chooseView(u"coins"_s);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Coins);
        auto *empty = panel.coins()->findChild<QLabel *>(u"trend-tracker-coins-empty"_s);
        // isVisible() also needs every parent to be shown, so this proves that the coins page is
        // really in front, which isVisibleTo() would not.
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), u"No trend history in this window"_s);
    }

    void guideRowsInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << int(AppLanguage::English) << u"How to read Trend Tracker"_s;
        QTest::newRow("Malay") << int(AppLanguage::Malay) << u"Cara membaca Penjejak Aliran"_s;
        QTest::newRow("Simplified Chinese") << int(AppLanguage::SimplifiedChinese) << u"如何解读趋势追踪"_s;
        QTest::newRow("Traditional Chinese") << int(AppLanguage::TraditionalChinese) << u"如何解讀趨勢追蹤"_s;
    }
    // The language has to be set before the guide is built. The row counts and the first and last
    // keys must hold in all four languages, while the title proves that the translation was used.
    void guideRowsInEveryLanguage()
    {
        QFETCH(int, language);
        AppLocalizations::setCurrent(AppLanguage(language));
        std::unique_ptr<QDialog> guide(buildTrendTrackerGuide());
        QStringList lifecycles;
        int statuses = 0;
        // Rows are recognised by their "guideRow" property; a widget without it yields an invalid
        // variant and matches neither branch. Object names are kept for the lifecycle rows because
        // their order is checked too, from accelerating to dormant.
        for (const QWidget *row : guide->findChildren<QWidget *>()) {
            if (row->property("guideRow") == u"lifecycle"_s)
                lifecycles.append(row->objectName());
            else if (row->property("guideRow") == u"status"_s)
                ++statuses;
        }
        QCOMPARE(lifecycles.size(), 7);
        QCOMPARE(lifecycles.first(), u"trend-tracker-guide-lifecycle:accelerating"_s);
        QCOMPARE(lifecycles.last(), u"trend-tracker-guide-lifecycle:dormant"_s);
        QCOMPARE(statuses, 8);
        QFETCH(QString, title);
        QVERIFY2(labelTexts(guide.get()).contains(title), qPrintable(labelTexts(guide.get()).join(u'|')));
    }

    // A status chip whose count falls to zero normally goes away, but the selected one has to stay
    // or the user could not clear the filter.
    void selectedZeroChipStaysAndClears()
    {
        TrendTrackerPanel &panel = open();
        TrendTrackerController &c = panel.controller();
        c.replacePayload(jsonObject(R"({"data": [
            {"symbol": "A", "status": "strong", "lifecycle": "confirmed", "intraday_direction": "LONG"},
            {"symbol": "B", "status": "choppy", "lifecycle": "failed", "intraday_direction": "SHORT"}]})"));
        c.chooseView(u"coins"_s);
        // LONG leaves coin A alone, and A is strong. The choppy filter therefore matches nothing:
        // the chip reads "Choppy 0" and the list is empty. "quiet" is at zero too but is not
        // selected, so it has no chip.
        c.chooseDirection(u"LONG"_s);
        c.tapStatusChip(u"choppy"_s);
        QWidget *statuses = panel.controls()->statusChips();
        auto *choppy = statuses->findChild<AppChip *>(u"trend-tracker-status:choppy"_s);
        QVERIFY(choppy);
        QCOMPARE(choppy->label(), u"Choppy 0"_s);
        QCOMPARE(choppy->property("selected").toBool(), true);
        QVERIFY(!statuses->findChild<AppChip *>(u"trend-tracker-status:quiet"_s));
        QCOMPARE(statuses->findChild<AppChip *>(u"trend-tracker-status:strong"_s)->label(), u"Strong 1"_s);
        QCOMPARE(panel.coins()->cards().size(), 0);
        // Tapping the selected chip again sets the status back to ALL. LONG still applies, so one
        // card returns and the lifecycle row counts "All 1", not 2.
        QTest::mouseClick(choppy, Qt::LeftButton);
        QCOMPARE(c.fields().status, u"ALL"_s);
        QCOMPARE(panel.coins()->cards().size(), 1);
        auto *all = panel.controls()->lifecycleChips()->findChild<AppChip *>(u"trend-tracker-lifecycle:ALL"_s);
        QCOMPARE(all->label(), u"All 1"_s);
    }

    // The chip rows are kept across payloads only while their counts stay the same.
    void chipCountsFollowANewPayload()
    {
        TrendTrackerPanel &panel = open();
        TrendTrackerController &c = panel.controller();
        c.replacePayload(jsonObject(R"({"data": [
            {"symbol": "A", "status": "strong", "lifecycle": "confirmed"},
            {"symbol": "B", "status": "strong", "lifecycle": "confirmed"}]})"));
        c.chooseView(u"coins"_s);
        QWidget *statuses = panel.controls()->statusChips();
        QCOMPARE(statuses->findChild<AppChip *>(u"trend-tracker-status:strong"_s)->label(), u"Strong 2"_s);
        c.replacePayload(jsonObject(R"({"data": [
            {"symbol": "A", "status": "strong", "lifecycle": "confirmed"},
            {"symbol": "B", "status": "choppy", "lifecycle": "failed"}]})"));
        // Fetched again because changed counts may replace the chip row, which would leave the
        // earlier pointer dangling.
        statuses = panel.controls()->statusChips();
        QCOMPARE(statuses->findChild<AppChip *>(u"trend-tracker-status:strong"_s)->label(), u"Strong 1"_s);
        QCOMPARE(statuses->findChild<AppChip *>(u"trend-tracker-status:choppy"_s)->label(), u"Choppy 1"_s);
        QWidget *lifecycles = panel.controls()->lifecycleChips();
        // The space before the digit matters: a count such as 11 would end in "1" but not in " 1".
        QCOMPARE(lifecycles->findChild<AppChip *>(u"trend-tracker-lifecycle:failed"_s)->label().endsWith(u" 1"_s),
                 true);
        QCOMPARE(lifecycles->findChild<AppChip *>(u"trend-tracker-lifecycle:ALL"_s)->label(), u"All 2"_s);
    }

    // The current sort, time_to_market, is not among the choices the payload offers. The chip then
    // shows the first offered choice, "Newest change", while the stored field and the chip's
    // object name keep time_to_market.
    void offeredSortShowsFirstChoice()
    {
        TrendTrackerPanel &panel = open();
        TrendTrackerController &c = panel.controller();
        c.replacePayload(jsonObject(R"({"data": [], "sort_choices": ["newest_change", "attention"]})"));
        c.chooseView(u"coins"_s);
        QTRY_VERIFY(panel.findChild<SelectorChip *>(u"trend-tracker-sort:time_to_market"_s));
        auto *sort = panel.findChild<SelectorChip *>(u"trend-tracker-sort:time_to_market"_s);
        QCOMPARE(sort->label(), u"Newest change"_s);
        QCOMPARE(c.fields().sort, u"time_to_market"_s);
    }

    void symbolTapOpensTrendLanes()
    {
        TrendTrackerPanel &panel = open();
        panel.controller().replacePayload(test::trendPayload(4));
        panel.controller().chooseView(u"coins"_s);
        auto *link = panel.coins()->findChild<QAbstractButton *>(u"trend-tracker-symbol:C002USDT"_s);
        QVERIFY(link);
        QCOMPARE(link->toolTip(), u"Trend lanes"_s);
        // Space is the keyboard way to press a button, so the symbol must be reachable without a
        // mouse. The fixture's list must hold exactly one entry, so a double opening fails.
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Space);
        QCOMPARE(m_fixture->opened, QStringList{u"C002USDT"_s});
    }

    void hoverFollowsTheSparkline()
    {
        TrendTrackerPanel &panel = open();
        panel.controller().replacePayload(test::trendPayload(40));
        panel.controller().chooseView(u"coins"_s);
        TrendRowCard *card = panel.coins()->cardFor(u"C001USDT"_s);
        QVERIFY(card);
        TrendSparkline *spark = card->sparkline();
        // The sparkline has no useful width until layout has run, and the pointer position below
        // is derived from that width.
        QTRY_VERIFY(spark->width() > 100);
        const int width = spark->width();
        moveOver(spark, QPoint(width / 2, spark->height() / 2));
        QTRY_VERIFY(panel.controller().hover().isSet());
        const int index = panel.controller().hover().index;
        // Half of 23 steps is 11.5, which rounds to 12.
        QCOMPARE(index, 12); // 0.5 of 23 readings apart, halves away from zero
        TrendHoverCard *hoverCard = panel.coins()->hoverCard();
        QVERIFY(hoverCard->isVisible());
        QCOMPARE(hoverCard->title(), u"C001USDT · Up"_s);
        QVERIFY(hoverCard->lines().first().startsWith(u"Time 2026-01-01 12:00"_s));
        QCOMPARE(spark->painter().hoveredIndex, std::optional<int>(12));
        // The midpoint lies on the border between readings 11 and 12, so the next move goes one
        // pixel to the right, further into reading 12, and the card must not shift.
        const QPoint shown = hoverCard->pos();
        // Within one reading the card stays; leaving another coin's sparkline changes nothing.
        moveOver(spark, QPoint(width / 2 + 1, spark->height() / 2));
        QCOMPARE(hoverCard->pos(), shown);
        panel.controller().clearHover(u"C000USDT"_s);
        QVERIFY(panel.controller().hover().isSet());
        // A scroll clears it.
        QTRY_VERIFY(panel.coins()->verticalScrollBar()->maximum() > 30);
        panel.coins()->verticalScrollBar()->setValue(30);
        QVERIFY(!panel.controller().hover().isSet());
        QVERIFY(!hoverCard->isVisible());
        QCOMPARE(spark->painter().hoveredIndex, std::nullopt);
    }

    void topBearishTapShowsTheCoin()
    {
        TrendTrackerPanel &panel = open();
        TrendTrackerController &c = panel.controller();
        c.replacePayload(jsonObject(R"({"data": [
            {"symbol": "ETHUSDT", "side": "SHORT", "status": "strong", "value": -70},
            {"symbol": "BTCUSDT", "side": "LONG", "status": "strong", "value": 70}]})"));
        // The tile's object name carries both side and symbol, so the bearish list has to be
        // selected before the ETHUSDT tile can be looked up.
        c.selectTopTrendSide(u"BEARISH"_s);
        QWidget *tile = panel.summary()->findChild<QWidget *>(u"trend-tracker-summary-bearish-ETHUSDT"_s);
        QVERIFY2(tile, qPrintable(labelTexts(panel.summary()).join(u'|')));
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(c.fields().view, u"coins"_s);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Coins);
        // Two coins are loaded but one card is left: the tap opens the coins view narrowed to the
        // tapped coin and also reports it to the host through picked.
        QCOMPARE(panel.coins()->cards().size(), 1);
        QCOMPARE(panel.coins()->cards().first()->symbol(), u"ETHUSDT"_s);
        QCOMPARE(m_fixture->picked, QStringList{u"ETHUSDT"_s});
    }

    void timelineLayoutFollowsWidth()
    {
        int asked = 0;
        // Ignores the requested window, gives the same answer each time and counts the calls. The
        // counter and the lambda are declared before the dialog and so outlive it. The stray 7 in
        // the list is not an object and must not stop event e1 from showing.
        const auto fetch = [&asked](const int &) -> QCoro::Task<QJsonObject> {
            ++asked;
            co_return jsonObject(R"({"data": [{"id": "e1", "lifecycle": "emerging", "velocity": 2.6}, 7]})");
        };
        LifecycleTimelineDialog dialog(u"BTCUSDT"_s, fetch);
        dialog.resize(680, 600);
        dialog.show();
        QTRY_VERIFY(dialog.findChild<QWidget *>(u"trend-tracker-timeline-event:e1"_s));
        QVERIFY(dialog.showsWideRows());
        QCOMPARE(dialog.windowHours(), 168);
        dialog.resize(420, 600);
        QTRY_VERIFY(!dialog.showsWideRows());
        // The row is looked up anew on each retry, since a change of layout may rebuild it.
        QTRY_COMPARE(dialog.findChild<QWidget *>(u"trend-tracker-timeline-event:e1"_s)->property("wide").toBool(),
                     false);
        auto *line1 = dialog.findChild<QLabel *>(u"trend-tracker-timeline-detail-line-1:e1"_s);
        // The velocity 2.6 is shown rounded and with its sign, as +3.
        QVERIFY(line1->text().endsWith(u"Velocity +3/h"_s));
        // The first load and the 24-hour window make two fetches; going back to 168 hours must
        // reuse the answer already held, so the count stays at 2.
        dialog.chooseWindow(24);
        dialog.chooseWindow(168);
        QCOMPARE(asked, 2);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TrendTrackerPanelTest)
#include "test_trend_tracker_panel.moc"
