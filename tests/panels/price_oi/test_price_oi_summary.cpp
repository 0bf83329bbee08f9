/*
 * Feeds hand-made summary rankings through a fake channel into a real PriceOiController and checks
 * the spec that priceOiSummarySpec builds from it. Both tests take the same path: init builds the
 * clock and the stores, started runs a controller and answers its first query, and the spec is
 * then read row by row. The controller is built on the stores, so it has to go before they are
 * released or replaced.
 */
#include <memory>

#include <QJsonArray>
#include <QTest>

#include "dashboard/panel_kit/status_label.h"
#include "fake_clock.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/price_oi/price_oi_summary.h"
#include "price_oi_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using test::PriceOiStores;
using test::priceOiAnswer;

// The SUMMARY view's rows as the backend ranks them: names, badges, metrics and their tones, taps.
class PriceOiSummaryTest final : public QObject
{
    Q_OBJECT

private:
    // Declared in the order they are built, so that implicit destruction also runs panel, stores,
    // clock.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<PriceOiStores> m_stores;
    std::unique_ptr<PriceOiController> m_panel;

    // Starts a controller and settles its first query with the given rankings. It addresses query
    // 0 of the current stores, so a test that needs a second panel replaces the stores first, as
    // theOrderAndTheEmptySides does. The returned reference is valid until m_panel is reset or
    // replaced.
    PriceOiController &started(QJsonObject rankings)
    {
        m_panel = std::make_unique<PriceOiController>(m_stores->inputs(), m_stores->host());
        m_panel->start();
        m_stores->channel.answer(0, priceOiAnswer(m_stores->channel.query(0), 12, 1'780'000'200'000,
                                                  {{u"summary_rankings"_s, rankings}}));
        return *m_panel;
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 2), QTime(12, 3, 20), Qt::UTC));
        m_stores = std::make_unique<PriceOiStores>();
    }
    void cleanup()
    {
        // Reverse order of init: the panel was given the stores' inputs and host, so it goes
        // first.
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    void oneRow_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<bool>("bullish");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("badgeTone");
        // The lists in values and tones run in parallel, in the order price change, open interest,
        // score.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<QColor>>("tones");
        const QColor green(0x4C, 0xAF, 0x50), red(0xF4, 0x43, 0x36), redAccent(0xFF, 0x52, 0x52);
        // The sign of a percentage turns into an arrow: -1.25 gives ▼1.25% in red and 3.4 gives
        // ▲3.40% in green. The score keeps its sign but loses its decimals, so 72.6 becomes +73.
        QTest::newRow("bullish, price down, OI up")
            << QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"market_action"_s, u"NEW_LONGS"_s},
                           {u"price_change_pct"_s, -1.25}, {u"oi_change_pct"_s, 3.4}, {u"composite_score"_s, 72.6}}
            << true << u"BTCUSDT"_s << u"New Longs"_s << green << QStringList{u"▼1.25%"_s, u"▲3.40%"_s, u"+73"_s}
            << QList<QColor>{red, green, green};
        // A number sent as text is parsed, so "-2.5" gives ▼2.50%. An exact 0 gets no arrow and
        // counts as green. A negative score takes the accent red, not the red of a falling price.
        QTest::newRow("bearish, texts as numbers")
            << QJsonObject{{u"symbol"_s, u"ETHUSDT"_s}, {u"market_action"_s, u"NEW_SHORTS"_s},
                           {u"price_change_pct"_s, u"-2.5"_s}, {u"oi_change_pct"_s, 0}, {u"composite_score"_s, -45.4}}
            << false << u"ETHUSDT"_s << u"New Shorts"_s << QColor(0xFF, 0xA7, 0x26)
            << QStringList{u"▼2.50%"_s, u"0.00%"_s, u"-45"_s} << QList<QColor>{red, green, redAccent};
        // Text that is no number reads as 0, and so does a missing key; a zero score is shown as
        // +0 in green.
        QTest::newRow("no action, no values")
            << QJsonObject{{u"symbol"_s, u"SOLUSDT"_s}, {u"price_change_pct"_s, u"n/a"_s}}
            << true << u"SOLUSDT"_s << u"Neutral"_s << QColor(0x9E, 0x9E, 0x9E)
            << QStringList{u"0.00%"_s, u"0.00%"_s, u"+0"_s} << QList<QColor>{green, green, green};
        // Sign and tone come from the score before rounding: -0.2 rounds to 0 but still shows -0
        // in the accent red. A null action gives the same Neutral badge as a missing one.
        QTest::newRow("no symbol")
            << QJsonObject{{u"market_action"_s, QJsonValue::Null}, {u"composite_score"_s, -0.2}}
            << false << u"-"_s << u"Neutral"_s << QColor(0x9E, 0x9E, 0x9E)
            << QStringList{u"0.00%"_s, u"0.00%"_s, u"-0"_s} << QList<QColor>{green, green, redAccent};
    }
    void oneRow()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, bullish);
        const QJsonObject rankings{{bullish ? u"bullish"_s : u"bearish"_s, QJsonArray{entry, u"not a map"_s}}};
        PriceOiController &panel = started(rankings);
        // Only the bearish rows store a side, so the bullish ones also prove that BULLISH is the
        // default.
        if (!bullish)
            panel.storeSummarySide(u"BEARISH"_s);
        const RankedSummarySpec spec = priceOiSummarySpec(panel, AppLocalizations::english());
        QCOMPARE(spec.id, u"price-oi"_s);
        QCOMPARE(spec.side, bullish ? u"BULLISH"_s : u"BEARISH"_s);
        const QList<RankedSummaryRow> &rows = bullish ? spec.bullish : spec.bearish;
        QCOMPARE(rows.size(), 1); // the entry that is no map is skipped
        QVERIFY((bullish ? spec.bearish : spec.bullish).isEmpty());
        const RankedSummaryRow &row = rows.first();
        QTEST(row.name, "name");
        QCOMPARE(row.badges.size(), 1);
        // A badge is a factory, and the caller owns the widget it makes; the unique_ptr frees it
        // even when a failed check returns early.
        std::unique_ptr<QWidget> badge(row.badges.first()());
        auto *label = qobject_cast<StatusLabel *>(badge.get());
        QVERIFY(label);
        QTEST(label->text(), "badge");
        QTEST(label->tone(), "badgeTone");
        QVERIFY(label->isEmphasised());
        QStringList labels, values;
        QList<QColor> tones;
        for (const RankedSummaryMetric &metric : row.metrics) {
            labels.append(metric.label);
            values.append(metric.value);
            tones.append(metric.tone);
        }
        QCOMPARE(labels, (QStringList{u"Price Change"_s, u"Open Interest"_s, u"Composite Score"_s}));
        QTEST(values, "values");
        QTEST(tones, "tones");
        // A row without a symbol has nothing to open, so the one named "-" must offer neither a
        // tap nor a chart button.
        const bool named = row.name != u"-";
        QCOMPARE(bool(row.onTap), named);
        QCOMPARE(row.showChartButton, named);
        if (named) {
            QCOMPARE(row.timeframe, std::optional(u"5m"_s));
            row.onTap();
            QCOMPARE(panel.fields().view, u"OVERVIEW"_s);
            QCOMPARE(panel.fields().symbol, row.name);
        }
    }

    // The backend's order is kept; a missing ranking gives empty sides and the empty text.
    void theOrderAndTheEmptySides()
    {
        // The scores tie and the names are not alphabetical, so a sort by name on the way to the
        // rows would show.
        QJsonArray bearish;
        for (const QString &symbol : {u"XRPUSDT"_s, u"ADAUSDT"_s, u"DOGEUSDT"_s})
            bearish.append(QJsonObject{{u"symbol"_s, symbol}, {u"composite_score"_s, -10}});
        PriceOiController &panel = started(QJsonObject{{u"bearish"_s, bearish}});
        RankedSummarySpec spec = priceOiSummarySpec(panel, AppLocalizations::english());
        QStringList names;
        for (const RankedSummaryRow &row : std::as_const(spec.bearish))
            names.append(row.name);
        QCOMPARE(names, (QStringList{u"XRPUSDT"_s, u"ADAUSDT"_s, u"DOGEUSDT"_s}));
        QCOMPARE(spec.bearishLabel(3), u"Top Bearish (3)"_s);
        QCOMPARE(spec.bullishLabel(0), u"Top Bullish (0)"_s);
        QVERIFY(spec.bullish.isEmpty());

        // The old panel goes before the stores it was built on, and new stores make query 0 the
        // second controller's first query. The reference named panel is dead from here on, so the
        // rest uses bare.
        m_panel.reset();
        m_stores = std::make_unique<PriceOiStores>();
        PriceOiController &bare = started(QJsonObject{});
        spec = priceOiSummarySpec(bare, AppLocalizations::english());
        QVERIFY(spec.bullish.isEmpty() && spec.bearish.isEmpty());
        QCOMPARE(spec.emptyText, u"No fresh directional candidates meet these ranking rules."_s);
        QVERIFY(spec.description.startsWith(u"Latest fresh closed 5m readings across your symbols."_s));
    }
};

QTEST_MAIN(PriceOiSummaryTest)
#include "test_price_oi_summary.moc"
