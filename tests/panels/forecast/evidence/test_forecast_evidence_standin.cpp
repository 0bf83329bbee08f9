#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "../cards/card_fixtures.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/forecast_card_view.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/forecast_widgets.h"
#include "panels/forecast/market_forecast_panel.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
// The stand-in's first two books: numbers 9 and 10 on A, texts "9" and "10" on B.
const QString kBookA = u"time_to_market:cross:btc_er0.30:maxlate0.5"_s;
const QString kBookB = u"balanced_intraday:slope_turn:relaxed:no_neutral_guard"_s;

// A staff panel on screen over the stand-in, showing BTCUSDT on the tab.
struct StaffScreen
{
    StaffScreen(const QString &token, int tab, int width = 1400)
    {
        // Sign-in runs to its end before the panel is made, so the panel's first load already has
        // an admin session.
        test::runTask(session.signInSession({.token = token, .email = kAdmin, .isAdmin = true}));
        PanelHostInputs host;
        host.onOpenFullScreen = [](PanelStartState) {};
        ForecastViewState start;
        start.tab = tab;
        start.symbol = u"BTCUSDT"_s;
        // Tab and symbol go in as the start state, so no click is needed to reach the tab under
        // test.
        host.startState = start;
        window.resize(width, 900);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        panel = std::make_unique<MarketForecastPanel>(
            MarketForecastState::Inputs{.session = &session, .activity = &activity}, host, &window);
        column->addWidget(panel.get());
        window.show();
    }
    // The card once the answer for the current filters is in.
    ForecastCardView *card()
    {
        // Waits up to 20 seconds for the load to end and gives null on a timeout, which is why
        // callers check the card before using it. If nothing is loading it returns at once, so a
        // reload or filter change must have set loading() by the time card() is called.
        if (!QTest::qWaitFor([this] { return !panel->state().loading(); }, 20000))
            return nullptr;
        // A widget released with deleteLater stays a findable child until its delete event is
        // delivered. Flushing those events keeps a replaced card out of the search below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<ForecastCardView *> cards = panel->findChildren<ForecastCardView *>(u"forecast-record:BTCUSDT"_s);
        return cards.isEmpty() ? nullptr : cards.last();
    }
    // Changes the filters through the panel's state, not through its widgets. Call card()
    // afterwards: it waits for the new answer and finds the card drawn from it.
    void filter(const std::function<void(ForecastViewState &)> &change)
    {
        panel->state().applyForecastFilterChange(change);
    }
    // Members are built in this order: preferences needs a path inside dir, and session needs both
    // stores.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    QWidget window;
    // Declared last so that it is destroyed first, while session, activity and window still exist.
    // The panel is also a child of window; going first takes it off the window's child list, so
    // the window does not delete it again.
    std::unique_ptr<MarketForecastPanel> panel;
};

// Gives the section names under a widget in the order findChildren walks them; the tests compare
// that order. With part left out, each frame is kept.
QStringList frameIds(const QWidget *under, const QString &part = {})
{
    QStringList ids;
    for (const ForecastSectionFrame *frame : under->findChildren<ForecastSectionFrame *>()) {
        // The match is made on the full name, before the prefix is cut, so a part such as ":book:"
        // can use the prefix's last colon. The cut goes by length: "forecast-panel:BTCUSDT:fold:2"
        // becomes "fold:2".
        if (frame->objectName().contains(part))
            ids.append(frame->objectName().mid(int(qsizetype(u"forecast-panel:BTCUSDT:"_s.size()))));
    }
    return ids;
}

// The trade headers of a book table, in order.
QStringList tradeHeaders(const ForecastCardView &card, const QString &book)
{
    QStringList out;
    const auto *table = card.findChild<ForecastTable *>(u"forecast-table:BTCUSDT:book:"_s + book);
    // A missing table gives an empty list, so the caller's comparison fails with a readable
    // difference and no null is followed.
    if (!table)
        return out;
    for (const ForecastTableRow &row : table->allRows()) {
        // Takes the text after the first line break, up to the first middle dot: a label whose
        // second line is "#9 · LONG" gives "#9".
        if (row.emphasised && row.label.contains(u'#'))
            out.append(row.label.section(u'\n', 1).section(u" \u00b7 "_s, 0, 0));
    }
    return out;
}

// Finds the research tile by its header's name and gives null when the card has none; tests use
// that null to check that the tile is absent.
ForecastExpansionTile *researchTile(const QWidget &card)
{
    for (ForecastExpansionTile *tile : card.findChildren<ForecastExpansionTile *>()) {
        if (tile->header()->objectName() == u"BTCUSDT:research-expand")
            return tile;
    }
    return nullptr;
}
} // namespace

// A staff user walks BTCUSDT's Validation and Trade risk tabs against the stand-in.
class ForecastEvidenceStandinTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the standard paths away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        test::installForecastLabels();
        m_standin = std::make_unique<test::StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        // The address goes on the allowed list first and is then chosen; the setter's result tells
        // whether it was accepted.
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        // Minted once and used by the sign-in of each StaffScreen.
        m_token = m_standin->mintToken(kAdmin);
        QVERIFY(!m_token.isEmpty());
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // Qt Test calls init() before each test function and each data row, so all of them start
        // from the same address.
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        // The process outlives the tests, so a flag left on by one would reach the next. Without
        // this, the no_historical_research set at the end of the validation test would remove the
        // research block from later screens.
        m_standin->control("POST", u"/control/forecast"_s,
                           {{u"coverage_stale"_s, false}, {u"report_inputs_outdated"_s, false},
                            {u"trade_rows_truncated"_s, false}, {u"no_historical_research"_s, false}});
    }

    void validationSectionsInOrder()
    {
        StaffScreen screen(m_token, 2);
        ForecastCardView *card = screen.card();
        QVERIFY(card);
        // Three folds at 60 minutes and five at 240 give five fold sections, then the forward ones.
        const QStringList ids = frameIds(card);
        const qsizetype heldOut = ids.indexOf(u"held-out"_s);
        // indexOf gives -1 for a missing section, and zero would mean that nothing stands before
        // it. Both fail here.
        QVERIFY(heldOut > 0);
        // Compares through to the end of the list, so an extra section after "rolling" fails too.
        QCOMPARE(ids.mid(heldOut), (QStringList{u"held-out"_s, u"fold:1"_s, u"fold:2"_s, u"fold:3"_s, u"fold:4"_s,
                                                u"fold:5"_s, u"current"_s, u"rolling"_s}));
        const auto *fold2 = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:fold:2"_s);
        // The limitation is the fold table's last row, and cell 2 is its 240-minute column.
        const ForecastTableRow &limitation = fold2->allRows().last();
        QCOMPARE(limitation.label, u"Fold evaluation limitation"_s);
        QCOMPARE(limitation.cells.at(2).text, u"A split needs at least 40 samples and all three classes"_s);
        const auto *fold4 = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:fold:4"_s);
        // The first table row is the header; columns are 30, 60 and 240 minutes.
        const ForecastTableRow &brier = fold4->allRows().at(1);
        // With three folds at 60 minutes, fold 4 exists at 240 alone: the 60-minute cell is a dash
        // while the 240-minute cell holds a value.
        QCOMPARE(brier.label, u"Brier"_s);
        QCOMPARE(brier.cells.at(1).text, u"\u2014"_s);
        QVERIFY(brier.cells.at(2).text != u"\u2014"_s);
        const auto *current = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:current"_s);
        QCOMPARE(current->allRows().at(3).cells.at(1).text, u"Samples: 12 (Required: \u2265 30)"_s);
        const auto *rolling = card->findChild<ForecastSectionFrame *>(u"forecast-panel:BTCUSDT:rolling"_s);
        QCOMPARE(rolling->title(), u"Rolling V2 forward performance \u2014 7 days, multiple model versions"_s);

        // The research block: closed, then its tables in order.
        ForecastExpansionTile *tile = researchTile(*card);
        QVERIFY(tile && !tile->isOpen());
        // Open the tile before reading content(): it is null until the first opening.
        tile->setOpen(true, false);
        QCOMPARE(frameIds(tile->content()),
                 (QStringList{u"research-timing"_s, u"history-audit"_s, u"training-capacity"_s,
                              u"research-comparison"_s, u"research:candles"_s, u"research:matched_candles"_s,
                              u"research:candles_htf"_s, u"research-cost-options"_s, u"research-cost:"_s + kBookA,
                              u"research-cost:"_s + kBookB}));
        const auto *bookB = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:research-cost:"_s + kBookB);
        // Book B reads like a book without samples: a dash here and a bare 0.000 for a count. Book
        // A's count ends with its share in brackets, in the manner of "3 (25.0%)".
        QCOMPARE(bookB->allRows().at(5).cells.at(0).text, u"\u2014"_s);
        QCOMPARE(bookB->allRows().at(2).cells.at(0).text, u"0.000"_s);
        const auto *bookA = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:research-cost:"_s + kBookA);
        QVERIFY(bookA->allRows().at(2).cells.at(0).text.endsWith(u"%)"_s));

        // The controls add the warnings and then take the research away.
        m_standin->control("POST", u"/control/forecast"_s, {{u"coverage_stale"_s, true}, {u"trade_rows_truncated"_s, true}});
        // The reload is started but not awaited here; card() below waits for it by watching
        // loading().
        QCoro::Task<> load = screen.panel->state().loadMarketForecast(true);
        card = screen.card();
        // The reload draws a new card, and the tile opened above must come back open.
        QVERIFY(card && researchTile(*card)->isOpen());
        QVERIFY(card->findChild<ForecastNotice *>(u"forecast-research-stale-notice:BTCUSDT"_s));
        QVERIFY(card->findChild<ForecastNotice *>(u"forecast-research-trades-capped:BTCUSDT"_s));
        // Its flag is still false from init(), so the two warnings above come without this one.
        QVERIFY(!card->findChild<ForecastNotice *>(u"forecast-research-outdated-notice:BTCUSDT"_s));
        m_standin->control("POST", u"/control/forecast"_s, {{u"no_historical_research"_s, true}});
        QCoro::Task<> again = screen.panel->state().loadMarketForecast(true);
        card = screen.card();
        QVERIFY(card && !researchTile(*card));
        // Losing the research removes the tile alone; the validation sections must stay.
        QVERIFY(frameIds(card).contains(u"held-out"_s));
    }

    void tradeRiskBooksAndFilters()
    {
        StaffScreen screen(m_token, 1);
        ForecastCardView *card = screen.card();
        QVERIFY(card);
        // Book B comes first here, although the research cost tables list A first.
        QCOMPARE(frameIds(card, u":book:"_s), (QStringList{u"book:"_s + kBookB, u"book:"_s + kBookA}));
        // Numeric ids sort by value, 9 before 10. Text ids sort character by character, so "10"
        // comes before "9" because "1" is less than "9".
        QCOMPARE(tradeHeaders(*card, kBookA), (QStringList{u"#9"_s, u"#10"_s}));
        QCOMPARE(tradeHeaders(*card, kBookB), (QStringList{u"#10"_s, u"#9"_s}));
        // Book A's id 10 is at 60 minutes only.
        const auto *tableA = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:book:"_s + kBookA);
        bool seen = false;
        for (const ForecastTableRow &row : tableA->allRows()) {
            // The table has such a row for each trade. The first belongs to trade 9 and is
            // skipped, so the checks below reach trade 10, whose 30 and 240 minute cells (0 and 2)
            // must be unavailable.
            if (row.label == u"Historical analogue rates" && !seen) {
                seen = true;
                continue; // trade 9
            }
            if (row.label == u"Historical analogue rates") {
                QCOMPARE(row.cells.at(0).text, u"Unavailable"_s);
                QCOMPARE(row.cells.at(2).text, u"Unavailable"_s);
            }
        }

        screen.filter([](ForecastViewState &v) { v.book = kBookA; });
        card = screen.card();
        QCOMPARE(frameIds(card, u":book:"_s), QStringList{u"book:"_s + kBookA});
        // Filters stay set between steps, so each step clears the one before it; otherwise book A
        // and 4h would apply together.
        screen.filter([](ForecastViewState &v) {
            v.book.clear();
            v.tradeTimeframe = u"4h"_s;
        });
        card = screen.card();
        // Book A has no trade left under 4h, and its whole section goes, not just its rows.
        QCOMPARE(frameIds(card, u":book:"_s), QStringList{u"book:"_s + kBookB});
        QCOMPARE(tradeHeaders(*card, kBookB), QStringList{u"#10"_s});
        screen.filter([](ForecastViewState &v) {
            v.tradeTimeframe.clear();
            v.riskAvailability = u"unavailable"_s;
        });
        card = screen.card();
        // Only book B's "10" lacks a share of neither.
        QCOMPARE(frameIds(card, u":book:"_s), QStringList{u"book:"_s + kBookB});
        QCOMPARE(tradeHeaders(*card, kBookB), QStringList{u"#10"_s});
    }

    void shots_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        // Two tabs, two themes, two languages and two widths make 16 rows, tagged like "validation
        // dark en 600".
        for (const int tab : {2, 1}) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                for (const auto &[language, name] : {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"}}) {
                    for (const int width : {600, 1400})
                        QTest::addRow("%s %s %s %d", tab == 2 ? "validation" : "trade-risk",
                                      theme == ThemeMode::Dark ? "dark" : "light", name, width)
                            << tab << theme << language << width;
                }
            }
        }
    }
    void shots()
    {
        QFETCH(int, tab);
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are process-wide, so they are set before the screen is built and put
        // back once the inner block has destroyed it.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        {
            StaffScreen screen(m_token, tab, width);
            ForecastCardView *card = screen.card();
            QVERIFY(card);
            // The Trade risk tab has no research tile, so null is normal here.
            if (ForecastExpansionTile *tile = researchTile(*card))
                tile->setOpen(true, false);
            // One layout pass can post further requests to the parents of what it resized, so
            // nested sections need several rounds to settle.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            // Gives the card its full height, so the picture is not cut at the window's 900
            // pixels. heightForWidth() is not positive when the layout does not tie height to
            // width, and the size hint is used then.
            card->resize(card->width(), card->heightForWidth(card->width()) > 0 ? card->heightForWidth(card->width())
                                                                                  : card->sizeHint().height());
            // All four data columns go into the name, so no row overwrites another's picture.
            const QString name = test::shotsDir() + u"/forecast_evidence_%1_%2_%3_%4.png"_s.arg(
                tab == 2 ? u"validation"_s : u"trade-risk"_s, theme == ThemeMode::Dark ? u"dark"_s : u"light"_s,
                AppLocalizations::current().localeName(), QString::number(width));
            QVERIFY(card->grab().save(name));
        }
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

private:
    std::unique_ptr<test::StandinProcess> m_standin;
    QString m_token;
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(ForecastEvidenceStandinTest)
#include "test_forecast_evidence_standin.moc"
