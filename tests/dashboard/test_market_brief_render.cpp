/*
 * Draws the panel made by BriefFixture once per data row and fails the row when its widgets or
 * chips do not fit. The language and theme are global and are set first, then a past visit is
 * stored, the brief is loaded and the finished panel goes into a scroll area. The checks wait
 * until the window is exposed, because sizes are not settled before that. Pictures are saved last,
 * so a row that fails a check writes none.
 */
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include "alerts/price_alert.h"
#include "foundation/clock.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "foundation/widgets/app_chip.h"
#include "layout_check.h"
#include "market_brief_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// QTest keeps the row values by their meta type, which this declares for the enum.
Q_DECLARE_METATYPE(AppLanguage)

// The Market Brief drawn offscreen in each language and theme at the widths where its layout
// changes; with VANTOREL_SHOTS set the pictures land there for a look.
class MarketBriefRenderTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void brief_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        const std::pair<AppLanguage, const char *> languages[] = {{AppLanguage::English, "en"},
                                                                  {AppLanguage::Malay, "ms"},
                                                                  {AppLanguage::SimplifiedChinese, "zh"},
                                                                  {AppLanguage::TraditionalChinese, "zhHant"}};
        for (const auto &[language, name] : languages) {
            for (bool dark : {true, false}) {
                // Four languages, two themes and four widths make 32 rows, tagged such as
                // en-dark-599. The tag also becomes part of the picture's file name, so it has to
                // stay unique.
                for (int width : {599, 639, 1099, 1100})
                    QTest::addRow("%s-%s-%d", name, dark ? "dark" : "light", width) << language << dark << width;
            }
        }
    }
    void brief()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        AppLocalizations::setCurrent(language);
        applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        test::BriefFixture fixture;
        // A visit an hour and a half ago.
        const QDateTime now = Clock::now().toUTC();
        // Stored before the load below, so that the load can find it. The since-your-last-visit
        // block is checked for further down.
        fixture.store.setString(u"dashboard_market_brief_last_visit_user@example.com"_s,
                                briefVisitStamp(now.addSecs(-5400)));
        test::runTask(fixture.brief->loadMarketBrief());
        auto panel = fixture.panel();
        QScrollArea window;
        window.setWidgetResizable(true);
        // The scroll area takes ownership of its widget, so the panel is released from its smart
        // pointer; otherwise both would delete it.
        window.setWidget(panel.release());
        window.resize(width, 2600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QWidget *brief = window.widget();
        QVERIFY(brief->findChild<QWidget *>(u"market-brief-since"_s)->isVisibleTo(brief));
        QStringList problems = test::layoutProblems(brief);
        // Chips are painted, so the layout check cannot read them: each must show its whole label.
        for (const AppChip *chip : brief->findChildren<AppChip *>()) {
            if (chip->isVisibleTo(brief) && chip->shownLabel() != chip->label())
                problems.append(u"chip cut: "_s + chip->label());
        }
        // The problems are gathered first and joined, so one failure lists every cut text of the
        // row.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        const QImage image = brief->grab().toImage();
        QVERIFY(!image.isNull());
        const QString folder = qEnvironmentVariable("VANTOREL_SHOTS");
        if (!folder.isEmpty())
            QVERIFY(image.save(QDir(folder).filePath(u"market-brief-"_s + QString::fromLatin1(QTest::currentDataTag())
                                                     + u".png"_s)));
    }
};

QTEST_MAIN(MarketBriefRenderTest)
#include "test_market_brief_render.moc"
