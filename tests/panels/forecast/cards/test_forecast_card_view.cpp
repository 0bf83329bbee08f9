/*
 * Drives forecast cards in a real panel window over a fake backend whose single canned answer
 * covers one published coin and one withheld coin. The Alone helper signs in, opens the panel on a
 * chosen tab and answers its first request; tests then find cards by object name and check
 * borders, tiles, sections and tips. A refresh needs two steps in order: start a load on the
 * panel's state, then call reply(), which answers the newest request and waits for loading to end.
 * Refreshing rebuilds the cards, so they must be looked up again, while the page store carries the
 * tile's open state across.
 */
#include <QAbstractButton>
#include <QHelpEvent>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "../forecast_fakes.h"
#include "card_fixtures.h"
#include "foundation/settings/theme_apply.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/forecast_card_view.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/market_forecast_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// BTCUSDT published at 60 minutes with a grade; ETHUSDT withheld everywhere.
QJsonObject answer()
{
    QJsonObject btc = test::readyRow();
    btc.insert(u"forecast_contract"_s, u"candle-forecast-v2"_s);
    btc.insert(u"reliability"_s, QJsonObject{{u"status"_s, u"MEASURED_IMPROVEMENT"_s}});
    // The 60-minute row comes before the 30-minute one, while the horizons list runs 30, 60. The
    // tip test relies on columns following that list: column 0 is 30 minutes, which has no model,
    // and column 1 is 60 minutes.
    QJsonArray rows{btc, QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"horizon_minutes"_s, 30}, {u"status"_s, u"MODEL_MISSING"_s}}};
    for (int horizon : {30, 60})
        rows.append(QJsonObject{{u"symbol"_s, u"ETHUSDT"_s}, {u"horizon_minutes"_s, horizon}, {u"status"_s, u"STALE_DATA"_s}});
    return QJsonObject{{u"data"_s, rows}, {u"horizons"_s, QJsonArray{30, 60}}};
}

// A panel alone in a window over the fake backend, answered once.
struct Alone
{
    explicit Alone(bool staff, int tab = 0, bool fullScreen = false)
    {
        f.signIn(u"t1"_s, staff);
        ForecastViewState start;
        start.tab = tab;
        PanelHostInputs host;
        host.startState = start;
        host.fullScreen = fullScreen;
        window.resize(1000, 900);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        panel = std::make_unique<MarketForecastPanel>(f.inputs(), host, &window);
        column->addWidget(panel.get());
        window.show();
        // The result is dropped, so a window that isn't exposed in time doesn't stop the test
        // here.
        std::ignore = QTest::qWaitForWindowExposed(&window);
        reply();
    }
    // The fake must already hold a request to answer. QTRY_VERIFY runs the event loop until
    // loading ends; on timeout it marks the test failed but returns from this function alone, so
    // the caller carries on.
    void reply()
    {
        f.api.last().reply(answer());
        QTRY_VERIFY(!panel->state().loading());
    }
    ForecastCardView *card(const QString &symbol) const
    {
        // The newest card of the symbol: a rebuilt page's old cards go on the next turn.
        const QList<ForecastCardView *> cards = panel->findChildren<ForecastCardView *>(u"forecast-record:"_s + symbol);
        return cards.isEmpty() ? nullptr : cards.last();
    }
    // Null when the symbol has no card and also when its card has no tile, as for viewers who
    // aren't staff.
    ForecastExpansionTile *details(const QString &symbol) const
    {
        ForecastCardView *view = card(symbol);
        return view ? view->details() : nullptr;
    }
    // Members are destroyed from the bottom up: the panel first, which takes it off its parent
    // window's child list, then the window, then the fake. Were the window destroyed before the
    // panel, it would delete its child and the unique_ptr would delete it again.
    test::ForecastStateFixture f;
    QWidget window;
    std::unique_ptr<MarketForecastPanel> panel;
};

QColor halfOpaque(QColor color)
{
    color.setAlphaF(0.5f);
    return color;
}
} // namespace

// The cards on screen: their borders, the Details & evidence tile across refreshes and in full
// screen, what non-staff see, and the tables' tips.
class ForecastCardViewTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        test::installForecastLabels();
        applyTheme(ThemeMode::Dark);
    }

    // The tab number picks the view: 0 forecast, 1 trade risk, 2 validation. In the second row
    // both tints could apply, and the warning for a coin with no ready row must win over trade
    // risk's primary.
    void borders_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("border");
        QTest::newRow("no ready row") << u"ETHUSDT"_s << 0 << u"warning"_s;
        QTest::newRow("no ready row on trade risk") << u"ETHUSDT"_s << 1 << u"warning"_s;
        QTest::newRow("trade risk") << u"BTCUSDT"_s << 1 << u"primary"_s;
        QTest::newRow("forecast") << u"BTCUSDT"_s << 0 << u"ordinary"_s;
        QTest::newRow("validation") << u"BTCUSDT"_s << 2 << u"ordinary"_s;
    }
    void borders()
    {
        QFETCH(QString, symbol);
        QFETCH(int, tab);
        QFETCH(QString, border);
        Alone alone(true, tab);
        ForecastCardView *card = alone.card(symbol);
        QVERIFY(card);
        const ThemeTokens &theme = appliedTheme();
        const QColor expected = border == u"warning"   ? halfOpaque(forecastWarningColor(theme))
                                : border == u"primary" ? halfOpaque(theme.primary)
                                                       : theme.outlineVariant;
        QCOMPARE(card->borderColor(), expected);
    }

    void detailsOpenOnFirstUseAndStayOpenAcrossARefresh()
    {
        Alone alone(true);
        ForecastExpansionTile *details = alone.details(u"BTCUSDT"_s);
        QVERIFY(details);
        QCOMPARE(details->header()->objectName(), u"BTCUSDT:forecast-details-expand"_s);
        // Closed at first, and its sections not made yet.
        QVERIFY(!details->isOpen());
        QVERIFY(!details->content());
        QVERIFY(!alone.panel->findChild<QWidget *>(u"forecast-panel:BTCUSDT:readiness"_s));
        // The first click has two effects checked below: it makes the sections, and it stores true
        // under the tile's key, which the rebuilt tile has to pick up after the refresh.
        details->header()->click();
        QVERIFY(details->isOpen());
        QVERIFY(alone.panel->findChild<QWidget *>(u"forecast-panel:BTCUSDT:readiness"_s));
        QVERIFY(alone.panel->findChild<QWidget *>(u"forecast-panel:BTCUSDT:prices"_s));
        QCOMPARE(alone.panel->state().pageStore().value(u"forecast-details:BTCUSDT:expanded"_s), QVariant(true));

        // A refresh brings a new answer and new cards; the tile comes back open.
        QCoro::Task<> load = alone.panel->state().loadMarketForecast(true);
        alone.reply();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForecastExpansionTile *rebuilt = alone.details(u"BTCUSDT"_s);
        // The old tile may be deleted by now, so its pointer is compared here and not
        // dereferenced.
        QVERIFY(rebuilt && rebuilt != details);
        QVERIFY(rebuilt->isOpen());
        QVERIFY(rebuilt->content() && rebuilt->content()->findChild<QWidget *>(u"forecast-panel:BTCUSDT:readiness"_s));

        // The full-screen copy keeps a store of its own and starts closed.
        Alone full(true, 0, true);
        QVERIFY(full.details(u"BTCUSDT"_s));
        QVERIFY(!full.details(u"BTCUSDT"_s)->isOpen());
        // The first panel is still alive with true under this same key, so a shared store would
        // show up here.
        QVERIFY(!full.panel->state().pageStore().contains(u"forecast-details:BTCUSDT:expanded"_s));
    }

    void aStoredNonBooleanOpensNothing()
    {
        Alone alone(true);
        // QVariant::toBool() gives true for a text such as this one, so a loose conversion would
        // open the tile. The refresh below builds a new tile that meets the value, and the entry
        // must then read false.
        alone.panel->state().pageStore().insert(u"forecast-details:BTCUSDT:expanded"_s, u"open"_s);
        QCoro::Task<> load = alone.panel->state().loadMarketForecast(true);
        alone.reply();
        QVERIFY(!alone.details(u"BTCUSDT"_s)->isOpen());
        QCOMPARE(alone.panel->state().pageStore().value(u"forecast-details:BTCUSDT:expanded"_s), QVariant(false));
    }

    void othersSeeTheSummaryAndProbabilitiesOnly()
    {
        Alone alone(false);
        ForecastCardView *card = alone.card(u"BTCUSDT"_s);
        QVERIFY(card);
        QVERIFY(!card->details());
        QVERIFY(!card->findChild<QAbstractButton *>(u"BTCUSDT:forecast-details-expand"_s));
        QStringList frames;
        // findChildren returns children in the order they were added, so the comparison pins the
        // order of the sections as well as their names.
        for (const ForecastSectionFrame *frame : card->findChildren<ForecastSectionFrame *>())
            frames.append(frame->objectName());
        QCOMPARE(frames, (QStringList{u"forecast-panel:BTCUSDT:summary"_s, u"forecast-panel:BTCUSDT:probabilities"_s}));
        QVERIFY(card->findChild<QWidget *>(u"forecast-probability-remark:BTCUSDT"_s));
        // A coin with nothing published has its summary alone.
        QCOMPARE(alone.card(u"ETHUSDT"_s)->findChildren<ForecastSectionFrame *>().size(), 1);
    }

    void tipsNameTheMetric()
    {
        Alone alone(false);
        auto *table = alone.card(u"BTCUSDT"_s)->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:summary"_s);
        QVERIFY(table);
        ForecastTablePart *values = table->valuesPart();
        QTRY_VERIFY(values->isVisible() && values->width() > 0);
        // Row 1 is the first body row; column 1 the 60-minute horizon.
        const QPoint at = values->cellRect(1, 1).center();
        // The event goes straight to the widget, with no cursor move or hover delay. The 60-minute
        // cell gives a price with three decimals, while the withheld 30-minute cell of the same
        // metric gives a dash.
        QHelpEvent help(QEvent::ToolTip, at, values->mapToGlobal(at));
        QCoreApplication::sendEvent(values, &help);
        QTRY_COMPARE(QToolTip::text(), u"Estimated price (median): 98.500"_s);
        QCOMPARE(values->cellAccessibleText(1, 0), u"Estimated price (median): —"_s);
    }
};

QTEST_MAIN(ForecastCardViewTest)
#include "test_forecast_card_view.moc"
