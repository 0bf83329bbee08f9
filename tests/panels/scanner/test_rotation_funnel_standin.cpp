#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_panel_fixture.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/funnel/opportunity_funnel_view.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"
#include "panels/scanner/intelligence/rotation/rotation_map_view.h"
#include "intelligence_standin_kit.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::settle;
using vantorel::test::IntelligencePanelFixture;

// Needed for the language column of the picture rows, which travels through QVariant.
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// Requests are counted for this path alone, so sign-in and control calls do not disturb the
// counts.
const QString kPath = u"/dashboard/scanner-intelligence"_s;
const QString kDemo = u"demo@vantorel.local"_s;
} // namespace

// The Rotation Map and the Opportunity Funnel against the stand-in backend: a cell's replay, the
// map's scroll across silent refreshes, malformed members, and pictures of both views.
class RotationFunnelStandinTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before the fixture, so on destruction the fixture goes first and the server
    // outlives the panel that talks to it.
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;

    // The panel on the view, with its first answer of that view shown.
    ScannerIntelligencePanel &open(IntelligenceView view, QSize size = {1000, 800}, const QString &timeframe = {})
    {
        // The choice of view, and of timeframe if one is given, is stored before the panel opens.
        // An empty timeframe is left out of the record instead of being stored as an empty text.
        QJsonObject record{{u"view"_s, intelligenceViewName(view)}};
        if (!timeframe.isEmpty())
            record.insert(u"timeframe"_s, timeframe);
        m_fixture->stores.store(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        test::runTask(m_fixture->stores.session.signInSession({.token = m_token, .email = kDemo, .timezone = u"UTC"_s}));
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        const QString name = intelligenceViewName(view);
        // The result is dropped on purpose: QVERIFY returns without a value and cannot be used in
        // a function that returns a reference. After a timeout the panel is returned as it is, and
        // the caller's own checks have to notice.
        std::ignore = QTest::qWaitFor(
            [&] {
                // The end of loading is not enough; the answer must also name the wanted view, or
                // data of another view could end the wait too early.
                const ScannerIntelligenceFields &fields = panel.state().fields();
                return !fields.loading && fields.data && fields.data->value(u"view").toString() == name;
            },
            60000);
        settle();
        return panel;
    }
    int requests() { return m_standin->requestCount(kPath, "GET"); }
    // Null while the panel has no Rotation Map among its children.
    RotationMapView *map() const { return m_fixture->panel->findChild<RotationMapView *>(); }
    void setMembers(const QJsonObject &members)
    {
        // Has to run before open, whose first load already shows the changed members. A failed
        // check returns from this helper alone; the test is marked as failed but goes on.
        m_standin->control("POST", u"/control/scanner"_s, {{u"members"_s, members}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

private Q_SLOTS:
    // If this check fails, Qt Test runs none of the test slots.
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // Controls set by an earlier test are cleared before the new fixture exists, so no panel
        // starts on another test's answers.
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        // A coin opened in replay would become every later panel's linked coin.
        LinkedCoinController::instance().setLinkedCoinEnabled(false, std::nullopt);
        m_fixture = std::make_unique<IntelligencePanelFixture>();
    }
    void cleanup()
    {
        // The panel goes first, so putting back the theme and language no longer reaches it.
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void aCellOpensReplayWithOneRequestForItsCoin()
    {
        ScannerIntelligencePanel &panel = open(IntelligenceView::Rotation);
        RotationMapView *view = map();
        QVERIFY(view);
        // The test clicks in the second row, so at least two rows must be there.
        QTRY_VERIFY(view->model().rowCount() > 1);
        const RotationMapModel &model = view->model();
        // Coin and time are copied out of the model, because the click leaves the map view and
        // both are still needed afterwards.
        const QString coin = model.symbols().at(1);
        const QString time = model.columns().last();
        const std::optional<QRectF> cell = view->cellRect(coin, time);
        QVERIFY(cell);
        // Taken after the panel has loaded and before the click, so the difference is what the
        // click itself causes.
        const int before = requests();
        // The cell is at the map's end, where the load scrolled it.
        QTRY_COMPARE(view->rotationScrollBar()->value(), view->rotationScrollBar()->maximum());
        QTest::mouseClick(view->grid(), Qt::LeftButton, {}, cell->center().toPoint());
        // Checked without waiting: the view must change within the click, before any answer
        // arrives.
        QCOMPARE(panel.state().fields().view, IntelligenceView::Replay);
        // Both conditions must hold before the count is read, or a request still under way could
        // be missed.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading && !panel.state().inFlightKey(), 60000);
        QCOMPARE(requests(), before + 1);
        QCOMPARE(panel.state().fields().data->value(u"view"_s).toString(), u"replay"_s);
        // The answer and the panel's own selection are checked separately, as the right coin could
        // be requested without being selected.
        QCOMPARE(panel.state().fields().data->value(u"symbol"_s).toString(), coin);
        QCOMPARE(panel.state().fields().symbol, coin);
    }

    // A fromEnd of -1 stands for the middle of the scroll range; other values are pixels from the
    // end. The limit for following the end lies somewhere between the 30 and 60 pixels tried here.
    void aSilentRefreshKeepsTheScroll_data()
    {
        QTest::addColumn<int>("fromEnd");
        QTest::addColumn<bool>("toEnd");
        QTest::newRow("half-way: kept") << -1 << false;
        QTest::newRow("60 px from the end: kept") << 60 << false;
        QTest::newRow("30 px from the end: to the end") << 30 << true;
    }
    void aSilentRefreshKeepsTheScroll()
    {
        QFETCH(int, fromEnd);
        QFETCH(bool, toEnd);
        // Five-minute readings: a day of columns, far wider than the window.
        ScannerIntelligencePanel &panel = open(IntelligenceView::Rotation, {1000, 800}, u"5m"_s);
        QCOMPARE(panel.state().fields().timeframe, u"5m"_s);
        QScrollBar *bar = map()->rotationScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());
        // With a maximum above 200 the middle is at least 100 pixels from the end, clearly outside
        // the distance at which the map follows its end.
        QVERIFY(bar->maximum() > 200);
        // The stand-in's next answer moves the map on by new columns.
        const int place = fromEnd < 0 ? bar->maximum() / 2 : bar->maximum() - fromEnd;
        bar->setValue(place);
        const int before = requests();
        const std::optional<QDateTime> loadedAt = panel.state().fields().lastLoadedAt;
        // Lets the clock move on, so the new load time cannot equal the old one.
        QTest::qWait(5);
        test::runTask(panel.state().requestScannerIntelligence(true));
        settle();
        // Gives a late change of the scroll position time to happen, so it would be caught below.
        QTest::qWait(20);
        settle();
        QCOMPARE(requests(), before + 1);
        // Shows that the refresh was really taken in; otherwise an unmoved scroll bar would prove
        // nothing.
        QVERIFY(panel.state().fields().lastLoadedAt != loadedAt);
        // A kept position is the same pixel value as before, whereas following the end means the
        // maximum as it is after the refresh.
        QCOMPARE(bar->value(), toEnd ? bar->maximum() : place);
    }

    void malformedMembersShowEmptyViews_data()
    {
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QJsonObject>("members");
        QTest::newRow("funnel 5") << IntelligenceView::Funnel << QJsonObject{{u"funnel"_s, 5}};
        QTest::newRow("funnel and by symbol texts")
            << IntelligenceView::Funnel << QJsonObject{{u"funnel"_s, u"x"_s}, {u"funnel_by_symbol"_s, u"y"_s}};
        QTest::newRow("rotation x") << IntelligenceView::Rotation << QJsonObject{{u"rotation"_s, u"x"_s}};
    }
    void malformedMembersShowEmptyViews()
    {
        QFETCH(IntelligenceView, view);
        QFETCH(QJsonObject, members);
        setMembers(members);
        ScannerIntelligencePanel &panel = open(view);
        // Members of the wrong type count as empty data and not as a failed load, so no error text
        // may appear.
        QVERIFY(!panel.state().fields().loadErrorText);
        if (view == IntelligenceView::Rotation) {
            auto *empty = panel.findChild<QLabel *>(u"scanner-rotation-empty"_s);
            QVERIFY(empty && empty->isVisible());
            QCOMPARE(empty->text(), u"No recent data"_s);
            // The checks below concern funnel tiles, which the Rotation view is not tested for.
            return;
        }
        const auto *card = panel.findChild<FunnelTile *>(u"scanner-funnel-CONFIRMED"_s);
        QVERIFY(card && card->isVisible());
        // One stage's tile stands for the funnel here: unreadable counts show as zeros, and the
        // tile itself stays visible.
        QCOMPARE(card->content().items, (QStringList{u"Events: 0"_s, u"Bullish: 0"_s, u"Bearish: 0"_s}));
        const auto *performance = panel.findChild<FunnelTile *>(u"scanner-funnel-performance"_s);
        QCOMPARE(performance->content().items, (QStringList{u"15m  —"_s, u"30m  —"_s, u"60m  —"_s}));
    }

    // Looked at by eye: both views, both themes, English and Traditional Chinese, 600 and 1400 px.
    void shots_data() { test::addShotRows(AppLanguage::TraditionalChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are set before the panel is opened, so it is built with them from the
        // start.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"rotfun"_s, theme, language, width);
        ScannerIntelligencePanel &panel = open(IntelligenceView::Rotation, {width, width < 1000 ? 1100 : 900});
        // The map may not exist yet, so the pointer is tested before its rows; a picture of an
        // empty map would be of no use.
        QTRY_VERIFY(map() && map()->model().rowCount() > 0);
        settle();
        QVERIFY(m_fixture->root->grab().save(name + u"_rotation.png"_s));
        // Switches the open panel instead of opening a new one, so the wait below needs both the
        // end of loading and the funnel view's presence before the second picture.
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Funnel);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading && panel.findChild<OpportunityFunnelView *>(), 60000);
        settle();
        QVERIFY(m_fixture->root->grab().save(name + u"_funnel.png"_s));
    }
};

QTEST_MAIN(RotationFunnelStandinTest)
#include "test_rotation_funnel_standin.moc"
