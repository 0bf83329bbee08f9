/*
 * Drives the Market Confirmation panel as a user would, with clicks, keys and scrolling, and
 * checks both the widgets shown and the state behind them. Every test gets a new
 * ConfirmationPanelFixture, opens the panel at a chosen size and filter, and finds widgets by
 * object name or cards by a key of symbol and timeframe. Later requests are settled through the
 * fixture's stores. Expansion animations are moved to their end by hand, while QTRY checks wait
 * for work that finishes in the event loop. The last test saves pictures instead of comparing
 * them.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QVariantAnimation>

#include "confirmation_panel_fixture.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"
#include "panels/evidence/confirmation/confirmation_candidates_list.h"
#include "panels/evidence/confirmation/confirmation_controls.h"
#include "panels/evidence/confirmation/confirmation_row_card.h"
#include "panels/evidence/confirmation/confirmation_filter_sheet.h"
#include "panels/evidence/evidence_values.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ConfirmationPanelFixture;

// The shots table stores both enums in its columns. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(AppLanguage)

namespace {
const MarketConfirmationFilter kCandidates{.view = MarketConfirmationView::candidates};

// Joins each chip's label and tooltip as "label|tooltip", so one list comparison covers both. The
// card must be a whole one, since the chips container is used without a null check.
QStringList chipTexts(QWidget *card)
{
    QStringList texts;
    for (const AppChip *chip : card->findChild<QWidget *>(u"market-confirmation-chips"_s)->findChildren<AppChip *>())
        texts.append(chip->label() + u'|' + chip->toolTip());
    return texts;
}

// The Task object is destroyed on return while the sheet is still open. QCoro lets an unfinished
// coroutine run on without it, so a later click on the sheet's buttons still reaches the code
// waiting for the result. Returns null if no such dialog turns up within three seconds.
QDialog *openSheet(MarketConfirmationPanel &panel)
{
    QCoro::Task<> sheet = panel.openConfirmationFilterSheet();
    QDialog *dialog = nullptr;
    std::ignore = QTest::qWaitFor([&] {
        dialog = panel.window()->findChild<QDialog *>(u"market-confirmation-filter-sheet"_s);
        return dialog && dialog->isVisible();
    }, 3000);
    return dialog;
}
} // namespace

// The panel on screen: cards and their chips, the fallback card, the keyboard, the virtual list,
// the sheet, the Summary rows and the placeholder; pictures of each for the eye.
class ConfirmationPanelTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ConfirmationPanelFixture> m_fixture;

private Q_SLOTS:
    // Points QStandardPaths at its test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fixture = std::make_unique<ConfirmationPanelFixture>(); }
    // Theme and language are shared by the whole process and shots changes them, so both go back
    // to Dark and English. The fixture goes first, so no open panel has to follow the change.
    void cleanup()
    {
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Numbers only under 600 wide; the tooltips keep the full texts.
    void chipsShortenOnNarrowWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("chips");
        // 599 and 600 sit on either side of the limit. The card is the BTCUSDT 1h row: its price
        // 25000 gains two decimals and no thousands separator, and its 4 is bullish_confirmations.
        QTest::newRow("599") << 599
                             << QStringList{u"25000.00|Price: 25000.00"_s, u"4|Confirmations: 4"_s,
                                            u"0|Opposing signals: 0"_s, u"2|Higher timeframes: 2"_s,
                                            u"Buy Setup 5|Buy Setup 5"_s};
        QTest::newRow("600") << 600
                             << QStringList{u"Price: 25000.00|Price: 25000.00"_s, u"Confirmations: 4|Confirmations: 4"_s,
                                            u"Opposing signals: 0|Opposing signals: 0"_s,
                                            u"Higher timeframes: 2|Higher timeframes: 2"_s, u"Buy Setup 5|Buy Setup 5"_s};
    }
    void chipsShortenOnNarrowWindows()
    {
        QFETCH(int, width);
        MarketConfirmationPanel &panel = m_fixture->open({width, 900}, kCandidates);
        QWidget *card = panel.candidates()->cardFor(u"market-confirmation:BTCUSDT:1h"_s);
        QVERIFY(card);
        QTEST(chipTexts(card), "chips");
    }

    void drawsEveryKindOfRow()
    {
        // The height of 1400 leaves room for the cards looked up below; the list builds widgets
        // just around its view, so a card further down could be missing.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 1400}, kCandidates);
        ConfirmationCandidatesList *list = panel.candidates();
        // MIXED 3/5 shows 5 in amber; the 4h card shows no TD chip; a missing direction reads Mixed.
        QWidget *sol = list->cardFor(u"market-confirmation:SOLUSDT:15m"_s);
        QVERIFY(sol);
        // Chips are created in the order price, confirmations, opposing, higher timeframes, so
        // index 1 is the confirmations chip. A new chip ahead of it would break this lookup.
        const AppChip *confirmations = sol->findChild<QWidget *>(u"market-confirmation-chips"_s)->findChildren<AppChip *>()[1];
        QCOMPARE(confirmations->label(), u"Confirmations: 5"_s);
        QCOMPARE(confirmations->tone(), QColor(0xFF, 0x8F, 0x00));
        // A full card has five chips. This row's td_context is "NONE", which removes one, while
        // its missing higher_timeframe_confirmations does not remove another.
        QCOMPARE(chipTexts(list->cardFor(u"market-confirmation:BTCUSDT:4h"_s)).size(), 4);
        QWidget *ada = list->cardFor(u"market-confirmation:ADAUSDT:15m"_s);
        QVERIFY(ada);
        const AppChip *status = ada->findChild<AppChip *>(u"market-confirmation-status-chip"_s);
        QCOMPARE(status->label(), u"Mixed"_s);
        QCOMPARE(status->tone(), QColor(0x9C, 0x27, 0xB0));
        QCOMPARE(ada->findChild<QLabel *>(u"market-confirmation-score"_s)->text(), u"10/100"_s);
        // The small price keeps its six decimals; cut to two it would read 0.00.
        QCOMPARE(chipTexts(list->cardFor(u"market-confirmation:ETHUSDT:1h"_s)).first(),
                 u"Price: 0.000123|Price: 0.000123"_s);
    }

    // The label keeps the true score, 130/100, while the bar can be no more than full. The test
    // therefore reads a pixel of the drawn bar.
    void aScoreAbove100FillsTheBar()
    {
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, kCandidates);
        QWidget *card = panel.candidates()->cardFor(u"market-confirmation:BTCUSDT:1h"_s);
        QCOMPARE(card->findChild<QLabel *>(u"market-confirmation-score"_s)->text(), u"130/100"_s);
        QWidget *bar = card->findChild<QWidget *>(u"market-confirmation-score-bar"_s);
        const QImage image = bar->grab().toImage();
        // Four pixels in from the right edge, at mid-height, avoids the bar's border and corners.
        // A full bar has the bullish colour there; one filled to 65.5 percent does not reach it.
        const QColor end = image.pixelColor(image.width() - 4, image.height() / 2);
        QCOMPARE(end, sideColor(u"BULLISH"_s));
        // 65.5 stops short of the end.
        QWidget *half = panel.candidates()->cardFor(u"market-confirmation:BTCUSDT:4h"_s)
                            ->findChild<QWidget *>(u"market-confirmation-score-bar"_s);
        const QImage partial = half->grab().toImage();
        QVERIFY(partial.pixelColor(partial.width() - 4, partial.height() / 2) != sideColor(u"BULLISH"_s));
    }

    void aRowThatCannotBeDrawnBecomesTheFallbackCard()
    {
        // Must exist before the panel opens, because the failure is logged while the cards are
        // being built.
        test::LogCapture log;
        MarketConfirmationPanel &panel = m_fixture->open({1000, 1400}, kCandidates);
        // This row's evidence is the text "oops" where a list belongs. The fallback is still
        // registered under the row's normal key, although its object name differs.
        QWidget *fallback = panel.candidates()->cardFor(u"market-confirmation:BADUSDT:1h"_s);
        QVERIFY(fallback);
        QVERIFY(!qobject_cast<ConfirmationRowCard *>(fallback));
        QCOMPARE(fallback->objectName(), u"market-confirmation-fallback:BADUSDT:1h"_s);
        QVERIFY(fallback->findChildren<QLabel *>().size() >= 2);
        bool logged = false;
        // Matches the start of the line alone, so the wording of the error after the colon is free
        // to change.
        for (const QString &line : log.lines)
            logged |= line.startsWith(u"Market confirmation row failed (BADUSDT 1h): "_s);
        QVERIFY(logged);
        // The other rows are whole cards.
        QVERIFY(qobject_cast<ConfirmationRowCard *>(panel.candidates()->cardFor(u"market-confirmation:ETHUSDT:1h"_s)));
    }

    void theKeyboardOpensAndClosesACard()
    {
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, kCandidates);
        const QString key = u"market-confirmation:BTCUSDT:1h"_s;
        QWidget *card = panel.candidates()->cardFor(key);
        // Key handling belongs to the card itself, so it takes the focus before the key is sent.
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        QVERIFY(panel.candidates()->isExpanded(key));
        // Jumps the animation to its last moment instead of waiting kExpandMs in real time.
        panel.candidates()->expandAnimation()->setCurrentTime(ConfirmationCandidatesList::kExpandMs);
        QTRY_VERIFY(panel.candidates()->cardFor(key)->findChild<QWidget *>(u"market-confirmation-evidence"_s));
        // The card is looked up again, because expanding may have replaced the widget held in the
        // earlier pointer.
        QWidget *open = panel.candidates()->cardFor(key);
        QVERIFY(open->findChild<QWidget *>(u"market-confirmation-risk-line"_s));
        // Row 1 was not opened, so its height stands for a closed card.
        QVERIFY(open->height() > panel.candidates()->listLayout().height(1));
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(!panel.candidates()->isExpanded(key));
    }

    // Open cards are kept by key through a sort, a filter and a reload.
    void openCardsSurviveSortsFiltersAndReloads()
    {
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, kCandidates);
        const QString key = u"market-confirmation:ETHUSDT:1h"_s;
        // Opened once here and not touched again; the final checks must find it still open after
        // every step in between.
        panel.candidates()->toggle(key);
        MarketConfirmationState &state = panel.state();
        state.setSortOrder(MarketConfirmationSort::strongest);
        // ETHUSDT is BEARISH, so the bullish filter takes its card out of the list. The open mark
        // has to live apart from the widget to survive this.
        state.toggleDirectionFilter(u"BULLISH"_s);
        QVERIFY(!panel.candidates()->cardFor(key));
        state.chooseAllFilter();
        state.loadMarketConfirmation();
        // The reload must have sent its request by now. Otherwise last() would be the first
        // request, already settled, and loading would not end.
        m_fixture->stores.last().answer(test::confirmationFixture());
        QTRY_VERIFY(!state.fields().loading);
        QVERIFY(panel.candidates()->isExpanded(key));
        panel.candidates()->expandAnimation()->setCurrentTime(ConfirmationCandidatesList::kExpandMs);
        QTRY_VERIFY(panel.candidates()->cardFor(key));
        QVERIFY(panel.candidates()->cardFor(key)->findChild<QWidget *>(u"market-confirmation-evidence"_s));
    }

    // A thousand rows: widgets only around the view, the same ones kept while they stay there.
    void buildsCardsOnlyAroundTheView()
    {
        // The count of 1000 covers the layout, which knows every row, while the number of widgets
        // must stay under 40 both at the top and after the long scroll.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 800}, kCandidates, test::answerWithRows(1000));
        ConfirmationCandidatesList *list = panel.candidates();
        QCOMPARE(list->listLayout().count(), 1000);
        const int firstCount = int(list->cards().size());
        QVERIFY(firstCount > 0 && firstCount < 40);
        QWidget *second = list->cardFor(list->cards().keys().contains(u"market-confirmation:C1USDT:1h"_s)
                                            ? u"market-confirmation:C1USDT:1h"_s
                                            : QString());
        // A scroll of 60 pixels leaves the second row in or near the view, so the same widget
        // pointer must come back. Rebuilding it would lose focus and cost time on each scroll
        // step.
        list->verticalScrollBar()->setValue(60);
        QCOMPARE(list->cardFor(u"market-confirmation:C1USDT:1h"_s), second);
        // Row 900 is far from C1USDT, whose card must now be gone; keeping it would let widgets
        // pile up during long scrolls.
        list->scrollToRow(900);
        QVERIFY(!list->cardFor(u"market-confirmation:C1USDT:1h"_s));
        QVERIFY(list->cards().size() < 40);
    }

    void theQuickFiltersCountAndNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("wide") << 1000
                              << QStringList{u"all"_s, u"bullish"_s, u"bearish"_s, u"mixed"_s, u"confirmed"_s,
                                             u"developing"_s, u"watch"_s, u"conflicted"_s, u"stale"_s};
        QTest::newRow("under 600") << 599
                                   << QStringList{u"all"_s, u"bullish"_s, u"bearish"_s, u"mixed"_s, u"confirmed"_s};
    }
    void theQuickFiltersCountAndNarrow()
    {
        QFETCH(int, width);
        QFETCH(QStringList, chips);
        MarketConfirmationPanel &panel = m_fixture->open({width, 900}, kCandidates);
        QStringList shown;
        // Object names look like "market-confirmation-chip:bullish"; section takes the part after
        // the colon. findChildren gives siblings in creation order, so the comparison checks the
        // order of the chips too.
        for (const QuickFilterChip *chip : panel.controls()->chipRow()->findChildren<QuickFilterChip *>())
            shown.append(chip->objectName().section(u':', 1));
        QCOMPARE(shown, chips);
        auto *bullish = panel.controls()->chipRow()->findChild<QuickFilterChip *>(u"market-confirmation-chip:bullish"_s);
        // The three are BTCUSDT 1h, BTCUSDT 4h and BADUSDT 1h: a row that cannot be drawn is still
        // counted.
        QCOMPARE(bullish->text(), u"Bullish 3"_s);
        auto *confirmed = panel.controls()->chipRow()->findChild<QuickFilterChip *>(u"market-confirmation-chip:confirmed"_s);
        QCOMPARE(confirmed->toolTip(), u"Status: Confirmed"_s);
        confirmed->click();
        // One click sets the status filter, and BTCUSDT 1h is the one CONFIRMED row left in the
        // list.
        QCOMPARE(panel.state().fields().statusFilter, u"CONFIRMED"_s);
        QCOMPARE(panel.candidates()->listLayout().count(), 1);
    }

    void theSheetsCancelKeepsTheFilter_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Apply") << true;
    }
    // Both runs make the same edits in the sheet and differ just in the closing button, so any
    // change after Cancel would mean the sheet writes to the state too early.
    void theSheetsCancelKeepsTheFilter()
    {
        QFETCH(bool, apply);
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, kCandidates);
        QDialog *sheet = openSheet(panel);
        QVERIFY(sheet);
        sheet->findChild<QAbstractButton *>(u"market-confirmation-sheet-status:WATCH"_s)->click();
        auto *minimum = sheet->findChild<QComboBox *>(u"market-confirmation-sheet-min"_s);
        minimum->setCurrentIndex(minimum->findData(5));
        // setCurrentIndex does not emit activated, which QComboBox keeps for choices made by the
        // user, so the test sends it itself.
        Q_EMIT minimum->activated(minimum->currentIndex());
        // Counted after the edits, so the difference below belongs to the closing button: Apply
        // moves the minimum from 3 to 5 and must cause one fetch, not one per changed field.
        const int before = int(m_fixture->stores.requests.size());
        sheet->findChild<QAbstractButton *>(apply ? u"market-confirmation-filter-sheet_main"_s
                                                  : u"market-confirmation-filter-sheet_dismiss"_s)
            ->click();
        QTRY_VERIFY(!sheet->isVisible() || sheet->isHidden());
        QCOMPARE(panel.state().fields().statusFilter, apply ? u"WATCH"_s : u"ALL"_s);
        QCOMPARE(panel.state().fields().minConfirmations, apply ? 5 : 3);
        QCOMPARE(int(m_fixture->stores.requests.size()) - before, apply ? 1 : 0);
    }

    void clearFiltersThenCancelChangesNothing()
    {
        // Starts from WATCH, so that a Clear leaking into the panel would show up as ALL at the
        // end.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900},
                                                         {.status = u"WATCH"_s, .view = MarketConfirmationView::candidates});
        QDialog *sheet = openSheet(panel);
        sheet->findChild<QAbstractButton *>(u"market-confirmation-filter-sheet_clear"_s)->click();
        // Clear resets the choices inside the sheet and leaves it open; they still need Apply to
        // count.
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->findChild<QAbstractButton *>(u"market-confirmation-sheet-status:ALL"_s)->isChecked());
        sheet->findChild<QAbstractButton *>(u"market-confirmation-filter-sheet_dismiss"_s)->click();
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(panel.state().fields().statusFilter, u"WATCH"_s);
    }

    void theSummaryRanksAndOpensCandidates()
    {
        // With no view given, the panel opens on the Summary.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900});
        QCOMPARE(panel.content()->currentWidget(), static_cast<QWidget *>(panel.summary()));
        const RankedSummarySpec &spec = panel.summary()->spec();
        QCOMPARE(spec.bullish.size(), 2); // BTC/USDT and the bad row's coin
        QCOMPARE(spec.bullish.first().name, u"BTC/USDT"_s);
        // The two BTCUSDT rows become one entry. It takes its subtitle and score from the 1h row,
        // 130 against 65.5, and the highlight lists both timeframes.
        QCOMPARE(spec.bullish.first().subtitle, std::optional(u"1h"_s));
        QCOMPARE(spec.bullish.first().metrics.first().value, u"130/100"_s);
        QCOMPARE(spec.bullish.first().highlight->value, u"1h · 4h"_s);
        QCOMPARE(spec.bearish.size(), 1);
        QCOMPARE(spec.bearish.first().metrics[1].value, u"1"_s);
        QCOMPARE(spec.bullishLabel(2), u"Top Bullish (2)"_s);
        // Runs the entry's tap callback directly. It must switch the view and narrow it to that
        // coin, whose symbol ETHUSDT is held as ETH/USDT, leaving one row.
        spec.bearish.first().onTap();
        QCOMPARE(panel.state().fields().view, MarketConfirmationView::candidates);
        QCOMPARE(panel.state().fields().selectedSymbol, u"ETH/USDT"_s);
        QCOMPARE(panel.candidates()->listLayout().count(), 1);
    }

    void anEmptyAnswerShowsTheEmptyText()
    {
        // The usual sample rows are the answer here. The list is empty because none of them is for
        // XRP/USDT.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, {.symbol = u"XRP/USDT"_s,
                                                                       .view = MarketConfirmationView::candidates});
        auto *empty = panel.findChild<QLabel *>(u"market-confirmation-empty"_s);
        QCOMPARE(panel.content()->currentWidget(), static_cast<QWidget *>(empty));
        QCOMPARE(empty->text(), u"No market confirmations match these filters yet."_s);
    }

    void aFailureWithoutDataShowsTheErrorAndRetry()
    {
        // No answer is given, so the first request stays open and the spinner can be seen before
        // the failure.
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900}, kCandidates, std::nullopt);
        QCOMPARE(panel.content()->currentWidget()->findChild<QWidget *>(u"market-confirmation-spinner"_s) != nullptr,
                 true);
        m_fixture->stores.last().fail(u"request_timeout"_s);
        QTRY_VERIFY(!panel.state().fields().loading);
        auto *retry = panel.findChild<QPushButton *>(u"market-confirmation-retry"_s);
        QVERIFY(retry->isVisible());
        QCOMPARE(retry->text(), u"Retry"_s);
        // The user gets a readable message; the raw error code must not appear in it.
        QVERIFY(!panel.findChild<QLabel *>(u"market-confirmation-error"_s)->text().contains(u"request_timeout"_s));
        // Retry sends its request during the click itself, so the count is 2 with no wait.
        retry->click();
        QCOMPARE(int(m_fixture->stores.requests.size()), 2);
    }

    void theHeaderOpensFullScreenWithThePresentFilter()
    {
        MarketConfirmationPanel &panel = m_fixture->open({1000, 900});
        panel.findChild<QAbstractButton *>(u"market-confirmation-fullscreen"_s)->click();
        QCOMPARE(m_fixture->fullScreenOpened, 1);
        // The legend is shown at first, so one click on its toggle leaves showLegend false.
        panel.findChild<QAbstractButton *>(u"market-confirmation-legend-toggle"_s)->click();
        QVERIFY(!panel.state().fields().showLegend);
    }

    // Looked at by eye: Summary, Candidates with a card open, and the sheet.
    void shots_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        // Two themes, two languages and two widths give eight rows, named like "dark en 600". Each
        // saves three pictures.
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light})
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::SimplifiedChinese})
                for (const int width : {600, 1400})
                    QTest::addRow("%s %s %d", theme == ThemeMode::Dark ? "dark" : "light",
                                  language == AppLanguage::English ? "en" : "zh", width)
                        << theme << language << width;
    }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are set before the panel opens, so all its widgets are built with
        // them from the start.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotsDir() + u"/confirmation_%1_%2_%3"_s.arg(
            theme == ThemeMode::Dark ? u"dark"_s : u"light"_s, language == AppLanguage::English ? u"en"_s : u"zh"_s,
            QString::number(width));
        MarketConfirmationPanel &panel = m_fixture->open({width, 1000});
        QVERIFY(m_fixture->root->grab().save(name + u"_summary.png"_s));
        panel.state().setView(MarketConfirmationView::candidates);
        panel.candidates()->toggle(u"market-confirmation:BTCUSDT:1h"_s);
        panel.candidates()->expandAnimation()->setCurrentTime(ConfirmationCandidatesList::kExpandMs);
        // The opened card changes the layout; the queued requests are delivered before the grab so
        // that the picture shows the final sizes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(m_fixture->root->grab().save(name + u"_candidates.png"_s));
        QDialog *sheet = openSheet(panel);
        QVERIFY(sheet);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The sheet is its own window; lay it over the panel as the user sees it.
        QWidget *window = m_fixture->root.get();
        QPixmap both = window->grab();
        {
            // The inner block ends the painter before the pixmap is saved; a pixmap should not be
            // used elsewhere while it is being painted on.
            QPainter painter(&both);
            // Goes through global coordinates, because the sheet and the panel's window each have
            // their own origin.
            painter.drawPixmap(window->mapFromGlobal(sheet->mapToGlobal(QPoint(0, 0))), sheet->grab());
        }
        QVERIFY(both.save(name + u"_sheet.png"_s));
        // Closes the sheet without applying it, before cleanup destroys the panel it belongs to.
        sheet->reject();
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(ConfirmationPanelTest)
#include "test_confirmation_panel.moc"
