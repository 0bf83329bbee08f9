#include <QDir>
#include <QLabel>
#include <QListView>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_panel_fixture.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/confluence/confluence_chip_bar.h"
#include "panels/scanner/intelligence/confluence/confluence_symbol_list.h"
#include "panels/scanner/intelligence/confluence/confluence_view.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/outcomes/outcomes_list_model.h"
#include "panels/scanner/intelligence/outcomes/outcomes_view.h"
#include "panels/scanner/scanner_timeframes.h"
#include "intelligence_standin_kit.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::settle;
using vantorel::test::IntelligencePanelFixture;

// QFETCH reads the language column of shots() through Qt's meta-type system, which has to know the
// enum. The macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
const QString kPath = u"/dashboard/scanner-intelligence"_s;
const QString kDemo = u"demo@vantorel.local"_s;
} // namespace

// Scanner Confluence and Outcomes against the stand-in: its members on screen, a card's tap,
// malformed members, and the pictures of both views.
class ConfluenceOutcomesStandinTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;

    // The panel on the view, once that view's answer is shown.
    ScannerIntelligencePanel &openOn(IntelligenceView view, QSize size = {1000, 800})
    {
        test::runTask(m_fixture->stores.session.signInSession(
            {.token = m_token, .email = kDemo, .timezone = u"UTC"_s}));
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        onIntelligenceViewChosen(panel.state(), view);
        const QString name = intelligenceViewName(view);
        // Having data and not loading is not enough, since the panel may still hold the answer of
        // the view it opened with; the answer's own "view" must match the requested one. On a
        // timeout the function returns anyway, and the caller's checks have to notice.
        std::ignore = QTest::qWaitFor([&] {
            const ScannerIntelligenceFields &fields = panel.state().fields();
            return !fields.loading && fields.data && fields.data->value(u"view").toString() == name;
        }, 60000);
        settle();
        return panel;
    }
    int requests() { return m_standin->requestCount(kPath, "GET"); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
    }
    void cleanup()
    {
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void confluenceCardOpensReplay()
    {
        ScannerIntelligencePanel &panel = openOn(IntelligenceView::Confluence);
        auto *view = panel.findChild<ConfluenceView *>();
        QVERIFY(view && view->isVisible());
        QVERIFY(!view->showsOnlyEmpty());
        const QList<ConfluenceGroup> &groups = view->list()->groups();
        QVERIFY(!groups.isEmpty());
        // A timeframe that fits the 24-hour window, so the replay keeps it and loads once.
        std::optional<ConfluenceCard> fitting;
        // The loop does not stop at the first match, so the last fitting card of the first group
        // is used. fitting holds a copy, so the checks after the tap do not depend on the list's
        // groups.
        for (const ConfluenceCard &each : groups.first().cards) {
            if (each.timeframe && timeframeFitsWindow(*each.timeframe, 24))
                fitting = each;
        }
        QVERIFY(fitting);
        const ConfluenceCard card = *fitting;
        const std::optional<QRect> rect = view->cardRect(card.key());
        // The card's centre has to lie inside the view, or the click below would miss it.
        // cardRect() answers in the view's coordinates, and mapFrom() turns them into those of the
        // viewport that gets the click.
        QVERIFY(rect && view->rect().contains(rect->center()));

        const int before = requests();
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {},
                          view->list()->viewport()->mapFrom(view, rect->center()));
        // The tap changes view, coin and timeframe at once, so they are compared without waiting.
        // The request count is compared only after the load has ended, when a second replay load
        // would have been counted too.
        const ScannerIntelligenceFields &fields = panel.state().fields();
        QCOMPARE(fields.view, IntelligenceView::Replay);
        QCOMPARE(fields.symbol, std::optional(card.symbol));
        QCOMPARE(fields.timeframe, card.timeframe);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading, 60000);
        QCOMPARE(requests(), before + 1);
        QCOMPARE(panel.state().fields().data->value(u"view").toString(), u"replay"_s);
    }

    void directionSurvivesOtherViews()
    {
        ScannerIntelligencePanel &panel = openOn(IntelligenceView::Confluence);
        auto *view = panel.findChild<ConfluenceView *>();
        QVERIFY(view);
        const QRect chip = *view->cardRect(u"scanner-confluence-filter:BULLISH"_s);
        const int before = requests();
        QTest::mouseClick(view->chips(), Qt::LeftButton, {}, view->chips()->mapFrom(view, chip.center()));
        // The choice is kept in the panel's body, outside the view, and only regroups the rows
        // already loaded, so no request goes out.
        QCOMPARE(panel.body()->confluenceDirection(), u"BULLISH"_s);
        QCOMPARE(requests(), before);
        for (const ConfluenceGroup &group : view->list()->groups()) {
            for (const ConfluenceCard &card : group.cards)
                QCOMPARE(card.direction, u"BULLISH"_s);
        }
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Outcomes);
        QTRY_VERIFY_WITH_TIMEOUT(panel.findChild<OutcomesView *>() && !panel.state().fields().loading, 60000);
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Confluence);
        QTRY_VERIFY_WITH_TIMEOUT(panel.findChild<ConfluenceView *>() && !panel.state().fields().loading, 60000);
        // Looked up afresh, as the view from the start of the test need not be the one on screen
        // now. Whichever it is must show the direction the body kept.
        QCOMPARE(panel.findChild<ConfluenceView *>()->direction(), u"BULLISH"_s);
    }

    void outcomesShowCardsAndTrades()
    {
        ScannerIntelligencePanel &panel = openOn(IntelligenceView::Outcomes);
        auto *view = panel.findChild<OutcomesView *>();
        QVERIFY(view && view->list()->isVisible());
        const OutcomesListModel &model = view->model();
        QVERIFY(model.cardCount() > 0);
        // Without this check the loop over the trades would also pass on a model that has none.
        QVERIFY(model.tradeCount() > 0);
        // Every trade's title ends in its exit price or "Open".
        for (qsizetype t = 0; t < model.tradeCount(); ++t)
            QVERIFY(!model.trade(t).title.endsWith(u"→ "_s));
    }

    void malformedMembers_data()
    {
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QJsonObject>("members");
        QTest::newRow("confluence: 5") << IntelligenceView::Confluence << QJsonObject{{u"confluence"_s, 5}};
        // The list itself is well formed, but its elements are a number, a text and null, so not
        // one of them can be read as a row.
        QTest::newRow("confluence: rows that are no objects")
            << IntelligenceView::Confluence << QJsonObject{{u"confluence"_s, QJsonArray{3, u"x"_s, QJsonValue()}}};
        // Both members are replaced together, so neither cards nor trades are left to show.
        QTest::newRow("outcomes: a text and an object")
            << IntelligenceView::Outcomes
            << QJsonObject{{u"outcome_analytics"_s, u"x"_s}, {u"trade_outcomes"_s, QJsonObject{}}};
    }
    void malformedMembers()
    {
        QFETCH(IntelligenceView, view);
        QFETCH(QJsonObject, members);
        // The members have to be in place before openOn() makes its request. The status check
        // shows that the server accepted them; otherwise the test would run on ordinary rows.
        // init() posts a reset to the same route before the next test.
        m_standin->control("POST", u"/control/scanner"_s, {{u"members"_s, members}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
        ScannerIntelligencePanel &panel = openOn(view);
        if (view == IntelligenceView::Outcomes) {
            auto *outcomes = panel.findChild<OutcomesView *>();
            QVERIFY(outcomes && outcomes->showsEmpty());
            return;
        }
        auto *confluence = panel.findChild<ConfluenceView *>();
        QVERIFY(confluence && confluence->showsOnlyEmpty());
        QVERIFY(panel.findChild<QLabel *>(u"scanner-confluence-empty"_s)->isVisible());
    }

    // Looked at by eye: both views in two languages, both themes and two widths.
    void shots_data() { test::addShotRows(AppLanguage::TraditionalChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        // Made from theme, language and width, so the rows do not overwrite each other's pictures;
        // a suffix tells the three pictures of one row apart.
        const QString name = test::shotName(u"confout"_s, theme, language, width);
        ScannerIntelligencePanel &panel = openOn(IntelligenceView::Confluence, {width, 900});
        QVERIFY(panel.findChild<ConfluenceView *>());
        // Every coin, so the symbol headers show.
        onIntelligenceSymbolChosen(panel.state(), std::nullopt);
        settle();
        // Choosing no coin is stored as the filter ALL.
        QCOMPARE(panel.state().fields().rotationSymbolFilter, u"ALL"_s);
        QVERIFY(m_fixture->root->grab().save(name + u"_confluence.png"_s));
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Outcomes);
        // The same panel serves all three pictures, so this wait keeps the second one from
        // catching a view that is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(panel.findChild<OutcomesView *>() && !panel.state().fields().loading, 60000);
        settle();
        QVERIFY(m_fixture->root->grab().save(name + u"_outcomes.png"_s));
        // The trades at the list's end.
        panel.findChild<OutcomesView *>()->list()->scrollToBottom();
        settle();
        QVERIFY(m_fixture->root->grab().save(name + u"_outcomes_trades.png"_s));
    }
};

QTEST_MAIN(ConfluenceOutcomesStandinTest)
#include "test_confluence_outcomes_standin.moc"
