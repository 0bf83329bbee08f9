/*
 * Renders the Market Pulse and Source Agreement panels with made-up answers and saves a picture of
 * each view. Every data row sets language and theme first, then runs two blocks one after the
 * other, each with its own RootView, over one shared set of stores. In each block the panel is
 * shown, its request is awaited and answered, and a check on the content comes before each
 * picture. The pictures are not compared with anything here; the test fails on missing content, a
 * timeout or a file that cannot be saved.
 */
#include <QDir>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "evidence_fakes.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/pulse/pulse_heatmap.h"
#include "panels/evidence/sources/source_agreement_list.h"
#include "panels/evidence/sources/source_agreement_panel.h"
#include "pulse_render_data.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Paints the widget into a pixmap and writes it as a PNG. QVERIFY leaves just this helper on
// failure: the test is marked as failed, but the caller carries on with its next step.
void saveShot(QWidget *widget, const QString &name)
{
    QVERIFY(widget->grab().save(QDir(test::shotsDir()).filePath(name + u".png"_s)));
}

// The layout gives the panel the page as parent, so whoever owns the page owns the panel too.
QWidget *pageFor(QWidget *panel)
{
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(panel);
    return page;
}
} // namespace

// Offscreen pictures of the Pulse summary, the heat map of every coin and of one, and Source
// Agreement: both themes, three languages, 600 and 1400 pixels; each view is checked to hold
// its content before it is saved.
class PulseRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Language and theme are global. This runs after each data row, also after a failed one, so no
    // row leaves its settings behind.
    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }
    // Three languages, two themes and two widths give 12 rows; with four pictures per row that
    // makes 48 files.
    void rendersViews_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const auto &[language, name] : {std::pair{AppLanguage::English, "en"},
                                             std::pair{AppLanguage::TraditionalChinese, "zh_Hant"},
                                             std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const bool dark : {true, false}) {
                // The row name, such as en_dark_600, becomes the end of the file name, so it must
                // stay unique or pictures would overwrite each other.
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
        // Set before the panels are built, so they are created with the row's language and theme.
        AppLocalizations::setCurrent(AppLanguage(language));
        applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Declared outside both blocks, so it outlives both roots and the panels that point into
        // it.
        test::EvidenceStores stores;
        {
            RootView root;
            PanelHostInputs host;
            host.symbolSelection = &stores.selection;
            host.onOpenFullScreen = [](PanelStartState) {};
            host.panelHeight = 860;
            auto *panel = new MarketPulsePanel(
                MarketPulseState::Inputs{.session = &stores.session,
                                         .preferences = &stores.preferences,
                                         .fetch = [&stores](QString, QString zone) { return stores.ask({zone}); },
                                         .pickCoin = [](const QString &) {}},
                host);
            root.resize(width, 1000);
            root.navigator()->replaceAll(pageFor(panel));
            root.show();
            QTRY_VERIFY(!stores.requests.empty());
            // The answer can be given only after the wait above, when there is a request for it to
            // go to.
            stores.last().answer(test::pulseAnswer(40));
            QTRY_VERIFY(!panel->state().fields().loading);
            // Runs the event loop briefly, so that layout and painting can settle before the
            // picture is taken.
            QTest::qWait(30);
            QCOMPARE(panel->content()->currentWidget(), static_cast<QWidget *>(panel->summary()));
            saveShot(&root, u"pulse_summary_"_s + tag);
            panel->state().setView(u"heatmap"_s);
            QTest::qWait(30);
            QVERIFY(panel->heatmap()->sectionFor(u"BTC"_s));
            saveShot(&root, u"pulse_heatmap_all_"_s + tag);
            panel->state().selectPulseSymbol(u"BTC"_s);
            QTest::qWait(30);
            // One section left shows that the coin choice took effect before the picture is saved
            // under the btc name.
            QCOMPARE(panel->heatmap()->sectionCount(), 1);
            saveShot(&root, u"pulse_heatmap_btc_"_s + tag);
        }
        {
            RootView root;
            PanelHostInputs host;
            host.symbolSelection = &stores.selection;
            host.onOpenFullScreen = [](PanelStartState) {};
            host.panelHeight = 860;
            // Both panels use the same selection object, so it is set to all coins here, before
            // the second panel is built, whatever the first block left in it.
            stores.selection.selectSharedSymbol(u"ALL"_s);
            auto *panel = new SourceAgreementPanel(
                SourceAgreementState::Inputs{.session = &stores.session,
                                             .preferences = &stores.preferences,
                                             .fetch = [&stores](QString, QString sort, QString, int hours) {
                                                 // Of the four arguments, the hours and the sort
                                                 // order are recorded with the request.
                                                 return stores.ask({QString::number(hours), sort});
                                             },
                                             .pickCoin = [](const QString &) {}},
                host);
            // The stores still hold the first panel's requests, so a plain check for a non-empty
            // list would pass at once and last() would be an old request. Waiting for the count to
            // grow makes sure the answer goes to this panel.
            const size_t before = stores.requests.size();
            root.resize(width, 1000);
            root.navigator()->replaceAll(pageFor(panel));
            root.show();
            QTRY_VERIFY(stores.requests.size() > before);
            stores.last().answer(test::sourcesAnswer(30));
            QTRY_VERIFY(!panel->state().fields().loading);
            QTest::qWait(30);
            // A first card means that the list really has rows to show.
            QVERIFY(panel->list()->cardAt(0));
            saveShot(&root, u"sources_"_s + tag);
        }
    }
};

// A QApplication is needed here because widgets are built and grabbed.
QTEST_MAIN(PulseRenderTest)
#include "test_pulse_render.moc"
