/*
 * Runs the Market Brief cards on a fixture's prepared answers and checks what ends up visible on
 * them. Most tests load the brief to completion, then create the panel and size it, then find
 * widgets by object name through shown(). The fixture's counters for candle loads and price
 * watchers reveal requests and subscriptions that the widgets do not show. Renders may replace
 * widgets, so they are looked up again after a change instead of being kept. The last test
 * switches the global language and theme and sets both back once its picture is taken.
 */
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "alerts/brief/brief_levels_cache.h"
#include "alerts/brief/recent_alerts_card.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "test_paths.h"
#include "alerts/brief/where_to_look_next.h"
#include "alerts/brief/your_coin_card.h"
#include "market_brief_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The shown widget of the key: a card's content replaced by a render lingers hidden until the
// event loop deletes it.
template <typename T>
T *shown(QWidget *root, const QString &key)
{
    // isVisibleTo(root) asks whether the widget would show if root did, so this also works in the
    // tests that never show the panel. The first match wins, and null means that no visible widget
    // has the key.
    for (T *widget : root->findChildren<T *>(key)) {
        if (widget->isVisibleTo(root))
            return widget;
    }
    return nullptr;
}

// A missing label and a label without text both give an empty string, so callers can poll until it
// is filled.
QString textOf(QWidget *root, const QString &key)
{
    auto *label = shown<QLabel>(root, key);
    return label ? label->text() : QString();
}

// The resistance box's zone text, or empty.
QString resistanceOf(QWidget *root)
{
    return textOf(root, u"market-brief-your-coin-resistance-zone"_s);
}
} // namespace

// The Market Brief's cards over canned answers: the "Your coin" levels and their cache, the
// expanded sides, the price watches and the layout widths.
class MarketBriefCardsTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode moves the standard paths to separate test directories, away from the user's own
    // settings and caches.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Counts the candle loads over a round trip: BTC makes 1, ETH makes 2, and going back to BTC
    // leaves it at 2. Three change signals from the alerts must not add to it either.
    void switchingCoinsAndPriceChecksAskForNoCandles()
    {
        test::BriefFixture fixture;
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(900, 1800);
        YourCoinCard *card = panel->yourCoin();
        QCOMPARE(card->shownCoin(), std::optional(u"BTC/USDT"_s));
        QTRY_VERIFY(!resistanceOf(panel.get()).isEmpty());
        const QString btc = resistanceOf(panel.get());
        QCOMPARE(fixture.candleLoads, 1);
        card->selectCoin(u"ETH/USDT"_s);
        QTRY_VERIFY(!resistanceOf(panel.get()).isEmpty() && resistanceOf(panel.get()) != btc);
        card->selectCoin(u"BTC/USDT"_s);
        // Compared without waiting, so BTC's levels have to be back by the time selectCoin()
        // returns, which a new load could not promise.
        QCOMPARE(resistanceOf(panel.get()), btc);
        QCOMPARE(fixture.candleLoads, 2);
        for (int i = 0; i < 3; ++i)
            Q_EMIT fixture.alerts.changed();
        // Gives an unwanted load time to start; checked straight after the signals, the count
        // could pass too early.
        QTest::qWait(50);
        QCOMPARE(fixture.candleLoads, 2);
        // Shows that the panel did redraw, so the steady load count does not come from an idle
        // panel.
        QVERIFY(panel->renders() >= 4);
    }

    void aPendingLoadShowsThePreviousLevels()
    {
        test::BriefFixture fixture;
        // Delays ETH's candles so that the comparison right after selectCoin() still falls within
        // the pending load.
        fixture.slowCoins = {u"ETH/USDT"_s};
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(900, 1800);
        QTRY_VERIFY(!resistanceOf(panel.get()).isEmpty());
        const QString btc = resistanceOf(panel.get());
        panel->yourCoin()->selectCoin(u"ETH/USDT"_s);
        QCOMPARE(resistanceOf(panel.get()), btc);
        // The price of the new coin is not taken from the old coin's levels meanwhile.
        QVERIFY(!shown<QLabel>(panel.get(), u"market-brief-your-coin-price"_s));
        // The zone text changes once ETH's levels arrive, and the price label must be back with
        // them.
        QTRY_VERIFY(resistanceOf(panel.get()) != btc);
        QVERIFY(shown<QLabel>(panel.get(), u"market-brief-your-coin-price"_s));
    }

    void aNewCoinStatusComputesTheLevelsAgain()
    {
        test::BriefFixture fixture;
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(900, 1800);
        // The first load has to be counted before the reload starts, so that the step from 1 to 2
        // belongs to the reload alone.
        QTRY_COMPARE(fixture.candleLoads, 1);
        test::runTask(fixture.brief->loadMarketBrief(true));
        QTRY_COMPARE(fixture.candleLoads, 2);
        // Two loads leave one entry: the recomputed levels take the place of the old ones instead
        // of piling up beside them.
        QCOMPARE(panel->yourCoin()->levelsCache().size(), 1);
    }

    void anExpandedSideSurvivesAReload()
    {
        test::BriefFixture fixture;
        fixture.rows = {};
        // Seven coins land on the bullish side and one on the bearish, so one side exceeds the
        // five rows shown at first and the other does not.
        for (int i = 0; i < 7; ++i)
            fixture.rows.append(test::briefRow(u"C%1/USDT"_s.arg(i), u"LLL---"_s));
        fixture.rows.append(test::briefRow(u"D0/USDT"_s, u"SSS---"_s));
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(900, 2400);
        panel->show();
        // Counts by name prefix, with the dash after the side included, and skips hidden rows,
        // since replaced ones can linger until the event loop deletes them.
        const auto rowsShown = [&panel](const QString &side) {
            int shown = 0;
            for (QWidget *row : panel->findChildren<QWidget *>()) {
                if (row->objectName().startsWith(u"market-brief-coin-"_s + side + u'-') && row->isVisibleTo(panel.get()))
                    ++shown;
            }
            return shown;
        };
        QCOMPARE(rowsShown(u"bullish"_s), 5);
        auto *seeAll = shown<QPushButton>(panel.get(), u"market-brief-see-all-bullish"_s);
        QCOMPARE(seeAll->text(), u"See all 7"_s);
        seeAll->click();
        QTRY_COMPARE(rowsShown(u"bullish"_s), 7);
        test::runTask(fixture.brief->loadMarketBrief(true));
        // The card remembers open sides under the key LONG, while the widget names say bullish.
        // The set outlives the reload, and the new rows are laid out from it.
        QCOMPARE(panel->lookNext()->expandedSides(), QSet<QString>{u"LONG"_s});
        QTRY_COMPARE(rowsShown(u"bullish"_s), 7);
        QCOMPARE(shown<QPushButton>(panel.get(), u"market-brief-see-all-bullish"_s)->text(), u"Show fewer"_s);
        // A single bearish row fits within the limit, so there is nothing to expand and no button.
        QVERIFY(!shown<QPushButton>(panel.get(), u"market-brief-see-all-bearish"_s));
        QCOMPARE(panel->lookNext()->expandedSides(), QSet<QString>{u"LONG"_s});
    }

    void noWatcherIsLeftWhenHomeCloses()
    {
        test::BriefFixture fixture;
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(900, 1800);
        // The benchmark and the shown coin are both BTC/USDT.
        QCOMPARE(fixture.alerts.watcherCount(u"BTC/USDT"_s), 2);
        // Moves the coin card's watcher to SOL, while the benchmark keeps its own on BTC: 2
        // becomes 1 and 1.
        panel->yourCoin()->selectCoin(u"SOL/USDT"_s);
        QCOMPARE(fixture.alerts.watcherCount(u"BTC/USDT"_s), 1);
        QCOMPARE(fixture.alerts.watcherCount(u"SOL/USDT"_s), 1);
        // Destroys the panel while the fixture lives on, so the counts can still be read and must
        // both be 0.
        panel.reset();
        QCOMPARE(fixture.alerts.watcherCount(u"BTC/USDT"_s), 0);
        QCOMPARE(fixture.alerts.watcherCount(u"SOL/USDT"_s), 0);
    }

    void anUnofferedTimeframeSelectsNoSegment()
    {
        test::BriefFixture fixture;
        fixture.pulse = test::briefPulse({u"1h"_s, u"4h"_s, u"1d"_s});
        // Stored ahead of the load, which picks the saved timeframe up. The pulse offers 1h, 4h
        // and 1d, so 15m stays the current value without a button of its own.
        fixture.store.setString(u"dashboard_market_brief_timeframe_user@example.com"_s, u"15m"_s);
        test::runTask(fixture.brief->loadMarketBrief());
        QCOMPARE(fixture.brief->timeframe(), u"15m"_s);
        auto panel = fixture.panel();
        panel->resize(900, 1800);
        panel->show();
        QVERIFY(!shown<QPushButton>(panel.get(), u"market-brief-timeframe:15m"_s));
        for (const QString &option : {u"1h"_s, u"4h"_s})
            QVERIFY(!shown<QPushButton>(panel.get(), u"market-brief-timeframe:"_s + option)->isChecked());
        QTest::mouseClick(shown<QPushButton>(panel.get(), u"market-brief-timeframe:4h"_s), Qt::LeftButton);
        // The click starts a load, so the test waits for the new coin status first and then looks
        // the button up afresh.
        QTRY_COMPARE(fixture.brief->state().coinStatus->value(u"timeframe"_s).toString(), u"4h"_s);
        QTRY_VERIFY(shown<QPushButton>(panel.get(), u"market-brief-timeframe:4h"_s)->isChecked());
    }

    void columnsSwitchAtTheirWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("1099: one column") << 1099 << false;
        QTest::newRow("1100: two columns") << 1100 << true;
    }
    void columnsSwitchAtTheirWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        test::BriefFixture fixture;
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        panel->resize(width, 2400);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const QWidget *market = panel->findChild<QWidget *>(u"market-brief-market"_s);
        const QWidget *coin = panel->findChild<QWidget *>(u"market-brief-your-coin"_s);
        // In one column both cards start at the same x, so the comparison is false; in two columns
        // the coin card lies to the right.
        QCOMPARE(coin->x() > market->x(), twoColumns);
    }

    void cardsSwitchAtTheirWidths_data()
    {
        QTest::addColumn<int>("lookNextWidth");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("639 inside: stacked") << 639 << false;
        QTest::newRow("640 inside: side by side") << 640 << true;
    }
    void cardsSwitchAtTheirWidths()
    {
        QFETCH(int, lookNextWidth);
        QFETCH(bool, sideBySide);
        WhereToLookNext card({}, {});
        card.setInputs(briefCoinRows(QJsonObject{{u"data"_s, test::briefRows()}}), false, u"1h"_s, 10);
        // The tested width is the one inside the card, so 32 and the frame on both sides are
        // added. With a frame width of 1, 640 inside becomes 674 outside.
        card.resize(lookNextWidth + 32 + 2 * card.frameWidth(), 900);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QWidget *bullish = card.findChild<QWidget *>(u"market-brief-side-bullish"_s);
        const QWidget *bearish = card.findChild<QWidget *>(u"market-brief-side-bearish"_s);
        // Equal tops mean side by side. Both are mapped to the card because y() alone is relative
        // to each widget's own parent.
        QTRY_COMPARE(bearish->mapTo(&card, QPoint()).y() == bullish->mapTo(&card, QPoint()).y(), sideBySide);
    }

    // A long alert wraps to two lines and ends in an ellipsis; the entries stack without touching.
    // Last of all: the theme it applies changes the metrics the other tests measure.
    void recentAlertsWrapWithoutOverlap_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        // Two languages, two themes and three widths make 12 rows, tagged like en_dark_320; the
        // tag also names the saved picture.
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] :
                 {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                for (const int width : {320, 600, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void recentAlertsWrapWithoutOverlap()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        // Language and theme are set before the card is built, so its texts and font metrics come
        // from them.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        const QString longText = language == AppLanguage::English
            ? u"BTC broke above the 4h range high at 70120 with rising open interest, strong taker buying and "
              u"funding turning positive across the major venues, while the daily trend stays up"_s
            : u"BTC 在 4 小时区间高点 70120 上方突破，持仓量上升，主动买入强劲，各主要交易所资金费率转正，日线趋势仍然向上，"
              u"短线回踩确认后可关注延续"_s;
        // The long entries sit between two short ones, so a text that grows too tall would run
        // into a neighbour.
        const QList<QJsonObject> items{
            QJsonObject{{u"message"_s, u"ETH breakout on 1h"_s}, {u"timestamp"_s, u"2026-12-17T11:40:00"_s}},
            QJsonObject{{u"message"_s, longText}, {u"timestamp"_s, u"2026-12-17T11:41:00"_s}},
            QJsonObject{{u"message"_s, QStringList(4, longText).join(u' ')}, {u"timestamp"_s, u"2026-12-17T11:42:00"_s}},
            QJsonObject{{u"message"_s, u"SOL breakout on 15m"_s}, {u"timestamp"_s, u"2026-12-17T11:43:00"_s}}};
        QWidget window;
        window.resize(width, 900);
        auto *card = new RecentAlertsCard({}, {}, &window);
        card->setInputs(items, 30);
        card->setFixedWidth(width);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The width is fixed and no layout manages the card, so this adapts its height to the
        // wrapped entries.
        card->adjustSize();
        QCoreApplication::processEvents();
        const QImage shot = card->grab().toImage();
        // Put back ahead of the checks below, because a failing QVERIFY returns at once and would
        // skip it.
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
        QVERIFY(shot.save(test::shotsDir() + u"/recent_alerts_card_"_s + QString::fromLatin1(QTest::currentDataTag())
                          + u".png"_s));

        QList<QWidget *> rows;
        for (QWidget *row : card->findChildren<QWidget *>(u"alert-list-row"_s)) {
            if (row->isVisibleTo(&window))
                rows.append(row);
        }
        QCOMPARE(rows.size(), items.size());
        // QRect::bottom() is the last row of pixels inside, top + height - 1. An entry at 0 with
        // height 40 ends at 39, so the next may start at 40.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QRect above(rows[i - 1]->mapTo(card, QPoint(0, 0)), rows[i - 1]->size());
            const QRect below(rows[i]->mapTo(card, QPoint(0, 0)), rows[i]->size());
            QVERIFY2(above.bottom() < below.top(), qPrintable(u"entries %1 and %2 overlap"_s.arg(i - 1).arg(i)));
        }
        for (QWidget *row : rows) {
            auto *text = row->findChild<QLabel *>(u"alert-list-row-text"_s);
            auto *time = row->findChild<QLabel *>(u"alert-list-row-time"_s);
            QVERIFY(text && time);
            // The whole text, or two lines ending in an ellipsis; the time stays under it, whole.
            const int lines = qRound(double(text->height()) / text->fontMetrics().lineSpacing());
            // The label's height over the line spacing, rounded: 38 over 18 gives 2.1 and counts
            // as 2, while 54 gives 3 and fails.
            QVERIFY2(lines <= 2, qPrintable(QString::number(lines)));
            QVERIFY(text->geometry().bottom() < time->geometry().top());
            QVERIFY(time->height() >= time->sizeHint().height());
        }
        // Index 2 is the fourfold text, which must be cut even at width 1400. This relies on the
        // rows keeping the order of the items.
        const auto *longest = rows[2]->findChild<QLabel *>(u"alert-list-row-text"_s);
        QVERIFY2(longest->text().endsWith(u'…'), qPrintable(longest->text()));
    }
};

QTEST_MAIN(MarketBriefCardsTest)
#include "test_market_brief_cards.moc"
