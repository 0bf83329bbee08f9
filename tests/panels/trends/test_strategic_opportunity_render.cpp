/*
 * Draws the panel once for each language, theme and width in a table, checks the layout of each
 * state and saves it as a picture. screens() sets the process-wide language and theme, opens and
 * feeds the panel through the fixture, then drives it through its controller and calls save()
 * after each change. The fixture is shared by the rows, so cleanup() drops the panel between them,
 * and cleanupTestCase() puts English and the light theme back.
 */
#include <algorithm>

#include <QDir>
#include <QVariantAnimation>
#include <QStandardPaths>
#include <QTest>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "panels/trends/strategic/opportunity_card.h"
#include "panels/trends/strategic/opportunity_controls.h"
#include "strategic_panel_fixture.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(ThemeMode)

// The panel drawn offscreen in English, Malay and Simplified Chinese, both themes, narrow and wide:
// the Up Coming tab with its banner and one expanded card, then the MEGA tab; the layout is
// checked and the pictures go to the shots folder for a look.
class StrategicOpportunityRenderTest final : public QObject
{
    Q_OBJECT

private:
    test::StrategicPanelFixture m_f;

    void save(const QString &name)
    {
        test::StrategicPanelFixture::settle();
        // The expand animation runs to its end first.
        QTRY_VERIFY(std::ranges::all_of(m_f.panel->cards(), [](const OpportunityCard *card) {
            return card->animation()->state() == QAbstractAnimation::Stopped;
        }));
        // Settled a second time because the last animation step can change the layout after the
        // first settle.
        test::StrategicPanelFixture::settle();
        const QStringList problems = test::layoutProblems(m_f.panel.get());
        // Lists the problems one to a line. It stands before the grab, so a state that fails the
        // check writes no picture.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(m_f.panel->grab().save(test::shotsDir() + u"/strategy_signals_"_s + name + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(test::shotsDir()));
    }
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Light);
    }
    void cleanup() { m_f.panel.reset(); }

    void screens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
              std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
                // Gives 3 x 2 x 2 = 12 rows with tags such as "ms_dark_600"; the tag also becomes
                // the end of the picture's file name.
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void screens()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs(), width, 1150);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        m_f.feed();
        QCOMPARE(panel.controls()->filterBar()->isCollapsed(), false);
        // Needs at least three cards in the first tab, so it must come after feed().
        panel.controller().toggleExpanded(panel.cards()[2]->key());
        save(u"upcoming_"_s + name);
        panel.controller().chooseCategory(StrategySignalCategory::mega);
        // cards() is read again here, since choosing the category changes which cards are shown.
        panel.controller().toggleExpanded(panel.cards()[0]->key());
        save(u"mega_"_s + name);
        // Only the six rows of width 600 go on to a third picture, so a full run saves 6 x 3 + 6 x
        // 2 = 30.
        if (width > 600)
            return;
        // Narrower than the bar's breakpoint, as in a card beside the rail: the compact bar.
        panel.resize(480, 1150);
        test::StrategicPanelFixture::settle();
        QVERIFY(panel.controls()->filterBar()->isCollapsed());
        save(u"compact_"_s + name);
    }
};

QTEST_MAIN(StrategicOpportunityRenderTest)
#include "test_strategic_opportunity_render.moc"
