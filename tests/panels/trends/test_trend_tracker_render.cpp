/*
 * Drives a real tracker panel and a timeline dialog through twelve combinations of language, theme
 * and width, and saves three pictures for each. A row first sets the language and theme, then
 * opens the panel, fills it with a prepared payload, photographs the summary, switches to the
 * coins view and photographs it with the hover card up. The dialog follows, fed by a canned
 * answer. The row's tag ends every file name, so rows never overwrite each other's pictures.
 */
#include <QDir>
#include <QMouseEvent>
#include <QApplication>
#include <QTest>

#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/lifecycle_timeline_dialog.h"
#include "panels/trends/tracker/trend_coins_list.h"
#include "panels/trends/tracker/trend_hover_card.h"
#include "test_paths.h"
#include "trend_panel_fixture.h"
#include "trend_rows_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// QVERIFY returns from this helper alone: a failed save marks the test as failed, but the calling
// test runs on to its next picture.
void saveShot(QWidget *widget, const QString &name)
{
    QVERIFY(widget->grab().save(QDir(test::shotsDir()).filePath(name + u".png"_s)));
}

// Four events with uneven outcomes: the first has two returns and an empty entry, the second one
// return, the last two none. The test waits for id "c", so keep that id.
QString timelineAnswer()
{
    return uR"({"data": [
        {"id": "a", "previous_lifecycle": "dormant", "lifecycle": "emerging", "direction": "LONG", "score": 34.2,
         "velocity": 6.4, "confirmation_count": 1, "confidence": 48, "changed_at": "2026-01-01 06:15",
         "outcomes": {"1": {"directional_return_pct": 0.42}, "4": {"directional_return_pct": -0.18}, "24": {}}},
        {"id": "b", "previous_lifecycle": "emerging", "lifecycle": "accelerating", "direction": "LONG", "score": 52.9,
         "velocity": 17.5, "confirmation_count": 2, "confidence": 57, "changed_at": "2026-01-01 08:40",
         "outcomes": {"1": {"directional_return_pct": 1.05}}},
        {"id": "c", "previous_lifecycle": "accelerating", "lifecycle": "confirmed", "direction": "LONG", "score": 71.0,
         "velocity": 2.6, "confirmation_count": 3, "confidence": 68, "changed_at": "2026-01-01 11:05"},
        {"id": "d", "previous_lifecycle": "confirmed", "lifecycle": "exhausting", "direction": "SHORT", "score": -22.4,
         "velocity": -1.2, "confirmation_count": 0, "confidence": 41, "changed_at": "2026-01-01 15:30"}]})"_s;
}
} // namespace

// Offscreen pictures of the Trend Tracker in both themes, two languages and two widths; each
// view is checked to have drawn its content before it is saved.
class TrendTrackerRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every data row. Language and theme are set through static calls and would
    // otherwise carry over into the next row.
    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    void rendersViews_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const auto &[language, name] : {std::pair{AppLanguage::English, "en"},
                                             std::pair{AppLanguage::TraditionalChinese, "zh_Hant"},
                                             std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const bool dark : {true, false}) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", name, dark ? "dark" : "light", width) << int(language) << dark << width;
            }
        }
    }
    void rendersViews()
    {
        QFETCH(int, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        AppLocalizations::setCurrent(AppLanguage(language));
        applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        test::TrendPanelFixture fixture;
        TrendTrackerPanel &panel = fixture.open({width, 1000});
        panel.controller().replacePayload(test::trendPayload(40));
        // Keeps the event loop running so that queued layout and paint work is done before the
        // page is checked and grabbed.
        QTest::qWait(30);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Summary);
        saveShot(fixture.root.get(), u"summary_"_s + tag);

        panel.controller().chooseView(u"coins"_s);
        QTest::qWait(30);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Coins);
        TrendRowCard *card = panel.coins()->cardFor(u"C001USDT"_s);
        QVERIFY(card);
        TrendSparkline *spark = card->sparkline();
        const QPoint at(spark->width() * 2 / 3, spark->height() / 2);
        // Sent straight to the sparkline, so the real cursor plays no part. On a sparkline 300
        // wide the point lies at x = 200.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), spark->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(spark, &move);
        QTRY_VERIFY(panel.coins()->hoverCard()->isVisible());
        QTest::qWait(30);
        saveShot(fixture.root.get(), u"coins_hover_"_s + tag);

        // The loader ignores its key and finishes without suspending.
        LifecycleTimelineDialog timeline(u"BTCUSDT"_s, [](const int &) -> QCoro::Task<QJsonObject> {
            co_return jsonObject(timelineAnswer().toUtf8().constData());
        });
        timeline.resize(width >= 1400 ? 680 : 420, 640);
        timeline.show();
        QTRY_VERIFY(timeline.findChild<QWidget *>(u"trend-tracker-timeline-event:c"_s));
        QTest::qWait(30);
        // Width 1400 gives a 680 wide dialog with wide rows; width 600 gives 420 without them.
        QCOMPARE(timeline.showsWideRows(), width >= 1400);
        saveShot(&timeline, u"timeline_"_s + tag);
    }
};

QTEST_MAIN(TrendTrackerRenderTest)
#include "test_trend_tracker_render.moc"
