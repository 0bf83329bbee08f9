/*
 * Checks how a replay answer written into the panel's state comes out as chart, cards, chips,
 * buttons and dialog. Most tests call open(), which builds the panel, puts the answer into
 * ScannerIntelligenceState and returns the view inside; the test then changes state fields or
 * sends a mouse event, and calls settle() before it reads the widgets. The record button test
 * builds its own panel instead, because the services have to be among the inputs when the panel is
 * constructed. init() makes a fresh fixture for each test and cleanup() drops it, together with
 * the table views a test may have installed.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "dashboard/tables/table_views.h"
#include "foundation/app_services.h"
#include "foundation/servers/server_registry.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "intelligence_panel_fixture.h"
#include "panels/scanner/intelligence/follow_through/follow_through_card.h"
#include "panels/scanner/intelligence/follow_through/follow_through_texts.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/legend/intelligence_legend.h"
#include "panels/scanner/intelligence/replay/replay_chart_area.h"
#include "panels/scanner/intelligence/replay/replay_detail_chips.h"
#include "panels/scanner/intelligence/replay/replay_event_card.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/intelligence/replay/signal_replay_view.h"
#include "replay_answer_fixture.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;

namespace {
// Handling one event can post another, such as a layout request after a state change, so a single
// pass may leave the widgets half updated. Four passes let such chains run out. It doesn't wait
// for timers or other delayed work; tests that depend on those use QTRY_VERIFY instead.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Sends the move straight to the widget, so it is handled before this returns and the real cursor
// stays where it is. The position is in the widget's own coordinates, and no button is held, which
// makes it a hover and not a drag.
void movePointer(QWidget *widget, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

QStringList chipTexts(const ReplayDetailChips *chips)
{
    return chips->chipTexts();
}

// What a fake record page was asked for.
struct RecordCalls
{
    // In the order the calls came in, so the size tells how often the page was asked for.
    QList<RecordDetailsRequest> requests;
};
} // namespace

// The Signal Replay view in the panel, without a backend: its empty state, layout by width and
// height, capture form, the pointer, the record button and the follow-through dialog.
class SignalReplayViewTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    // The services a record page is built with.
    std::unique_ptr<ServerRegistry> m_registry;
    std::unique_ptr<LocaleSettings> m_locale;
    std::unique_ptr<ThemeSettings> m_theme;
    std::unique_ptr<TextSizeSettings> m_textSize;
    std::unique_ptr<AppServices> m_services;

    // Writes the answer into the state directly, so no request has to be answered. The cast gives
    // null when the panel's body holds some other widget, which is why callers check the view
    // before using it.
    SignalReplayView *open(const QJsonObject &answer, QSize size = {1000, 800})
    {
        makeServices();
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        m_fixture->state().update([&answer](ScannerIntelligenceFields &fields) {
            fields.view = IntelligenceView::Replay;
            fields.symbol = u"BTCUSDT"_s;
            fields.data = answer;
        });
        settle();
        return qobject_cast<SignalReplayView *>(panel.body()->viewContent());
    }
    // Builds the settings objects on the fixture's in-memory stores, so init() must have run
    // first. The objects are kept as members because the panel under test goes on using the
    // services after this returns.
    void makeServices()
    {
        test::MemoryStores &stores = m_fixture->stores;
        m_registry = std::make_unique<ServerRegistry>(stores.preferences);
        m_locale = std::make_unique<LocaleSettings>(stores.preferences);
        m_theme = std::make_unique<ThemeSettings>(stores.preferences);
        m_textSize = std::make_unique<TextSizeSettings>(stores.preferences);
        m_services = std::make_unique<AppServices>(
            AppServices{stores.session, *m_registry, *m_locale, *m_theme, *m_textSize});
    }
    ScannerIntelligenceState &state() { return m_fixture->state(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to separate test folders, so a run doesn't touch the files of the
        // user's own profile.
        QStandardPaths::setTestModeEnabled(true);
        applyTheme(ThemeMode::Dark);
    }
    void init() { m_fixture = std::make_unique<IntelligencePanelFixture>(); }
    void cleanup()
    {
        m_fixture.reset();
        // The table views are set globally and outlast the fixture. theRecordButtonHandsOverTheRow
        // installs a function that refers to one of its local variables, so it must not stay
        // installed for the next test.
        setTableViews({});
    }

    void fewerThanTwoRowsShowNoRecentData_data()
    {
        // The column is a QJsonValue and not an array, because one of the rows passes a plain text
        // where the list is expected.
        QTest::addColumn<QJsonValue>("replay");
        QTest::newRow("one row") << QJsonValue(test::replayAnswer(1).value(u"replay"_s));
        QTest::newRow("none") << QJsonValue(QJsonArray());
        QTest::newRow("a text") << QJsonValue(u"x"_s);
        // Two elements, but neither is an object. It shows that only usable rows count towards the
        // minimum of two, not the length of the list.
        QTest::newRow("no maps") << QJsonValue(QJsonArray{1, u"a"_s});
    }
    void fewerThanTwoRowsShowNoRecentData()
    {
        QFETCH(QJsonValue, replay);
        QJsonObject answer = test::replayAnswer(12);
        // Only the replay list is replaced. The rest of the twelve-row answer stays, so the empty
        // state has to come from that list alone.
        answer.insert(u"replay"_s, replay);
        SignalReplayView *view = open(answer);
        QVERIFY(view);
        QVERIFY(view->empty());
        auto *empty = view->findChild<QLabel *>(u"scanner-replay-empty"_s);
        // isVisibleTo() asks whether the label would show once the view does, so the result
        // doesn't depend on the window being on screen.
        QVERIFY(empty->isVisibleTo(view));
        QCOMPARE(empty->text(), u"No recent data"_s);
        QVERIFY(!view->chart()->isVisibleTo(view));
    }

    void noSelectionShowsTheLastRow()
    {
        SignalReplayView *view = open(test::replayAnswer(12));
        QVERIFY(view && !view->empty());
        ReplayChartArea *chart = view->findChild<ReplayChartArea *>(u"scanner-replay-chart"_s);
        QVERIFY(chart && chart->isVisibleTo(view));
        // Twelve rows have indices 0 to 11, and without a hover index the view falls back to the
        // last of them.
        QCOMPARE(view->shownIndex(), 11);
        // Right of and below the last point, flipped to its left at the edge.
        ReplayEventCard *card = chart->floatingCard();
        QVERIFY(card->isVisibleTo(view));
        // No pointer offset is given, so the position comes from the fraction along the plot: 1.0
        // is the last row, at the right edge. The result is in plot coordinates, and the inset
        // added below turns it into the chart's coordinates.
        const QPointF at = replayCardPosition(std::nullopt, 1.0, chart->plotSize());
        QCOMPARE(card->pos(), (at + QPointF(kReplayChartInset, kReplayChartInset)).toPoint());
        QVERIFY(card->geometry().right() < chart->width() - 8);
        QVERIFY(!view->inlineCard()->isVisibleTo(view));
        // Only the start of the text is compared, so lines further down the card can change
        // without failing this test. The full text is printed when the check fails.
        QVERIFY2(card->text().startsWith(u"2025-01-31T14:55:00+00:00\nPrice 111"_s), qPrintable(card->text()));
    }

    // 599 is the widest panel still below the limit of 600. There the event card moves out of the
    // chart and above it, and its text separates time and price with a dot where the floating card
    // breaks the line.
    void underSixHundredTheInlineCard()
    {
        SignalReplayView *view = open(test::replayAnswer(12), {599, 900});
        QVERIFY(view && !view->empty());
        QVERIFY(view->inlineCard()->isVisibleTo(view));
        QVERIFY(view->inlineCard()->text().startsWith(u"2025-01-31T14:55:00+00:00  ·  Price 111"_s));
        QVERIFY(!view->chart()->floatingCard()->isVisibleTo(view));
        QVERIFY(view->inlineCard()->geometry().bottom() < view->chart()->geometry().top());
        // Saving is part of the check: the test fails if the picture can't be written, for
        // instance because the folder doesn't exist.
        QVERIFY(m_fixture->root->grab().save(test::shotsDir() + u"/replay_inline_599.png"_s));
    }

    void heightRule_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        // 519 and 520 sit on either side of the limit, so a rule that is off by one pixel fails in
        // one of the two rows.
        QTest::newRow("519: 240 high and scrolling") << 519 << true;
        QTest::newRow("520: fills") << 520 << false;
        QTest::newRow("800: fills") << 800 << false;
    }
    void heightRule()
    {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        // Called only to fill the state; the view it returns isn't used. The panel would decide
        // the height of its own view, so the test puts a second view on the same state as a window
        // of its own and sizes that. Being local, it is gone before cleanup() drops the state.
        open(test::replayAnswer(12));
        SignalReplayView view(state());
        view.resize(900, height);
        view.show();
        // QWidget::render() needs a target to paint on, so this call without arguments is the
        // view's own method.
        view.render();
        settle();
        QCOMPARE(view.scrolling(), scrolls);
        if (scrolls) {
            // In the scrolling case the chart has exactly this height. From 520 on it must be
            // higher than that, because it takes up the space the other parts leave.
            QCOMPARE(view.chart()->height(), 240);
        } else {
            QVERIFY(view.chart()->height() > 240);
            // The follow-through button ends the column at the view's bottom.
            const QWidget *last = view.followThrough();
            // Maps the point just below the button into the view. With a view 520 high the result
            // has to be 520, so there is neither a gap under the button nor a part of it cut off.
            QCOMPARE(last->mapTo(&view, QPoint(0, last->height())).y(), height);
        }
    }

    // Goes into capture and out again. Both directions matter, because a layout that stayed
    // wrapped or a button that stayed hidden would change the normal view after an image was
    // taken.
    void captureWrapsTheChipsWithoutTheButton()
    {
        SignalReplayView *view = open(test::replayAnswer(12));
        ReplayDetailChips *chips = view->chips();
        QVERIFY(!chips->wraps());
        QVERIFY(chips->recordButton()->isVisibleTo(view));
        QCOMPARE(chips->recordButton()->toolTip(), u"Open Zavuzo Vero record"_s);
        state().update([](ScannerIntelligenceFields &fields) { fields.capturingImage = true; });
        settle();
        QVERIFY(chips->wraps());
        QVERIFY(!chips->recordButton()->isVisibleTo(view));
        // Wrapped: every chip lies inside the view's width.
        const QList<QRect> rects = chips->chipRects();
        // The count makes sure that wrapping drops no chip; the loop below would also pass with an
        // empty list.
        QCOMPARE(rects.size(), 10);
        for (const QRect &rect : rects)
            QVERIFY(chips->mapTo(view, rect.topRight()).x() < view->width());
        // The last chip starts lower than the first, so there are at least two lines. The width
        // check alone would also hold for chips that fit on one line.
        QVERIFY(rects.last().top() > rects.first().top());
        state().update([](ScannerIntelligenceFields &fields) { fields.capturingImage = false; });
        settle();
        QVERIFY(!chips->wraps());
        QVERIFY(chips->recordButton()->isVisibleTo(view));
    }

    void aRowWithoutIdHasNoRecordButton()
    {
        SignalReplayView *view = open(test::replayAnswer(12));
        // Row 0 of the test answer carries no id. Selecting it through the state does the same as
        // hovering over it, without working out a pointer position.
        state().update([](ScannerIntelligenceFields &fields) { fields.replayHoverIndex = 0; });
        settle();
        QVERIFY(!view->chips()->recordButton()->isVisibleTo(view));
    }

    void theRecordButtonHandsOverTheRow()
    {
        // Shared between the test and the installed function, so the requests can still be read
        // here after the click, whichever copy of the function ran.
        auto calls = std::make_shared<RecordCalls>();
        AppServices *given = nullptr;
        // Only recordDetails is set; the other members keep their defaults. The function notes the
        // services it was handed and returns a named widget, and that name later identifies the
        // page on top of the navigator.
        setTableViews({.recordDetails = [calls, &given](AppServices &services, RecordDetailsRequest request) {
            given = &services;
            calls->requests.append(request);
            auto *page = new QWidget();
            page->setObjectName(u"fake-record-page"_s);
            return page;
        }});
        makeServices();
        ScannerIntelligenceState::Inputs inputs = m_fixture->stores.inputs();
        // Has to be set before the panel is constructed below, since the inputs are passed to its
        // constructor.
        inputs.services = m_services.get();
        // A panel whose state has the services, on the fixture's page.
        auto *page = new QWidget();
        auto *panel = new ScannerIntelligencePanel(inputs, m_fixture->host(false), page);
        // The page has no layout, so the panel needs its size set by hand. Otherwise it would keep
        // a default size, whatever the size of the root.
        panel->resize(1000, 800);
        m_fixture->root->resize(1000, 800);
        m_fixture->root->navigator()->replaceAll(page);
        m_fixture->root->show();
        // Waits until the preferences are in and no load is running, so the view, answer and hover
        // index written below aren't set in the middle of the panel's own start.
        QTRY_VERIFY(panel->state().fields().preferencesLoaded && !panel->state().fields().loading);
        const QJsonObject answer = test::replayAnswer(12);
        panel->state().update([&answer](ScannerIntelligenceFields &fields) {
            fields.view = IntelligenceView::Replay;
            fields.data = answer;
            // Index 4 is neither the first row nor the fallback to the last one, so the request
            // below proves that the hovered row was used. Its id in the test answer is 1004.
            fields.replayHoverIndex = 4;
        });
        settle();
        auto *view = qobject_cast<SignalReplayView *>(panel->body()->viewContent());
        QVERIFY(view);
        view->chips()->recordButton()->click();
        QCOMPARE(calls->requests.size(), 1);
        const RecordDetailsRequest &request = calls->requests.first();
        QCOMPARE(request.table, u"scanner_signal_history"_s);
        QCOMPARE(request.recordId, u"1004"_s);
        // The whole JSON row is handed over, not just its id, so the record page has the data the
        // view was showing.
        QCOMPARE(request.record, answer.value(u"replay"_s).toArray().at(4).toObject());
        QCOMPARE(request.title, u"Scanner Intelligence Details"_s);
        QVERIFY(!request.embedded);
        // Compares addresses: the page must get the very services object from the inputs, not
        // another one with equal contents.
        QCOMPARE(given, m_services.get());
        // A full page on the navigator's stack.
        QCOMPARE(m_fixture->root->navigator()->top()->objectName(), u"fake-record-page"_s);
    }

    // The chart counts how often it paints its base. Moving the pointer may change the card, the
    // chips and the state, but that count has to stay the same, or each mouse move would cost a
    // full repaint.
    void thePointerMovesOnlyTheSelection()
    {
        SignalReplayView *view = open(test::replayAnswer(12));
        ReplayChartArea *chart = view->chart();
        // Forces a paint now, so the count read next already includes the first drawing of the
        // base.
        chart->grab();
        const int basePaints = chart->basePaints();
        const QStringList lastChips = chipTexts(view->chips());
        const QSizeF plot = chart->plotSize();
        // The x position of a row in chart coordinates. Twelve rows leave eleven gaps, so row 0
        // lies at the inset and row 11 at the inset plus the full plot width.
        const auto xOf = [&](int row) { return kReplayChartInset + plot.width() * row / 11.0; };

        movePointer(chart, QPointF(xOf(3), 60));
        settle();
        QCOMPARE(state().fields().replayHoverIndex, 3);
        // The state holds the offset from the corner of the plot, not of the chart. The pointer's
        // y of 60 becomes 48, so the inset accounts for 12.
        QCOMPARE(state().fields().replayHoverOffset, QPointF(xOf(3) - kReplayChartInset, 48));
        QCOMPARE(view->shownIndex(), 3);
        const QStringList rowChips = chipTexts(view->chips());
        QVERIFY(rowChips != lastChips);
        const QPoint cardAt = chart->floatingCard()->pos();

        // Within the same row's catchment: the card follows, the chips stay.
        movePointer(chart, QPointF(xOf(3) + 4, 90));
        settle();
        QCOMPARE(state().fields().replayHoverIndex, 3);
        QCOMPARE(chart->floatingCard()->pos(), cardAt + QPoint(4, 30));
        QCOMPARE(chipTexts(view->chips()), rowChips);
        // grab() paints the chart again. If the move had marked the base as outdated, this would
        // raise the count compared below.
        chart->grab();
        QCOMPARE(chart->basePaints(), basePaints);

        // Another row: the chips change, the base stays.
        movePointer(chart, QPointF(xOf(9), 90));
        settle();
        QCOMPARE(state().fields().replayHoverIndex, 9);
        QVERIFY(chipTexts(view->chips()) != rowChips);
        chart->grab();
        QCOMPARE(chart->basePaints(), basePaints);
    }

    // The counterpart of the pointer test: new data has to redraw the base, and exactly once. More
    // would mean wasted work, and none would leave the old curve standing. With fourteen rows the
    // shown index also moves on from 11 to 13.
    void aNewAnswerRepaintsTheBase()
    {
        SignalReplayView *view = open(test::replayAnswer(12));
        ReplayChartArea *chart = view->chart();
        chart->grab();
        const int basePaints = chart->basePaints();
        const QJsonObject answer = test::replayAnswer(14);
        state().update([&answer](ScannerIntelligenceFields &fields) { fields.data = answer; });
        settle();
        chart->grab();
        QCOMPARE(chart->basePaints(), basePaints + 1);
        QCOMPARE(view->shownIndex(), 13);
    }

    void followThroughOfTheSelectedRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        // An empty message stands for a dialog without a message label, as expected for a row that
        // has measured values to show.
        QTest::newRow("a measured episode") << 8 << u"Measured follow-through · 1h: +1 ATR first"_s << QString();
        // This row has a follow-through record, unlike row 1 below, so it must get its own message
        // and not the hint for rows without one.
        QTest::newRow("LEFT_CENSORED shows its own record")
            << 6 << u"Measured follow-through"_s << followThroughText::leftCensored();
        QTest::newRow("no follow-through") << 1 << u"Measured follow-through"_s << followThroughText::selectConfirmed();
    }
    void followThroughOfTheSelectedRow()
    {
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, message);
        SignalReplayView *view = open(test::replayAnswer(12));
        state().update([row](ScannerIntelligenceFields &fields) { fields.replayHoverIndex = row; });
        settle();
        // From here on the name refers to the button and hides the method open() used above.
        auto *open = view->findChild<QPushButton *>(u"scanner-follow-through-open"_s);
        QVERIFY(open && open->isVisibleTo(view));
        QCOMPARE(open->text(), label);
        open->click();
        QDialog *dialog = nullptr;
        // The dialog is looked up from the root, since it isn't a child of the view. The lookup is
        // part of the polled expression, so it is repeated until the dialog exists and is visible.
        QTRY_VERIFY((dialog = m_fixture->root->findChild<QDialog *>(u"scanner-follow-through-dialog"_s))
                    && dialog->isVisible());
        QCOMPARE(dialog->findChild<QWidget *>(u"scanner-follow-through-content"_s)->width(), 720);
        auto *shown = dialog->findChild<QLabel *>(u"scanner-follow-through-message"_s);
        // A missing label is read as an empty text, which matches the empty message of the
        // measured row.
        QCOMPARE(shown ? shown->text() : QString(), message);
        dialog->findChild<QPushButton *>(u"scanner-follow-through-dialog_main"_s)->click();
        QTRY_VERIFY(!dialog->isVisible());
    }

    // Calls the legend function directly, without opening a panel. The unchanged answer contains a
    // trade. Replacing the list with a number and a text leaves two entries that aren't objects,
    // and these mustn't count as trades.
    void tradeEntryOnlyWithATrade()
    {
        QJsonObject answer = test::replayAnswer(12);
        const auto keys = [](const std::optional<QJsonObject> &data) {
            QStringList list;
            for (const LegendEntry &entry : viewLegendEntries(IntelligenceView::Replay, data))
                list.append(entry.key);
            return list;
        };
        QVERIFY(keys(answer).contains(u"replay-legend:trade"_s));
        answer.insert(u"trade_outcomes"_s, QJsonArray{5, u"x"_s});
        QVERIFY(!keys(answer).contains(u"replay-legend:trade"_s));
    }
};

QTEST_MAIN(SignalReplayViewTest)
#include "test_signal_replay_view.moc"
