/*
 * Walks the price alert screens once per language, theme and width, and saves four pictures for
 * each of the sixteen rows. A row stores four alerts, signs in, opens the sheet, types a price,
 * opens and closes the frequency chooser, then moves on to the full list. Layout checks run on the
 * sheet while its warning shows and on the list; the untouched sheet and the chooser are only
 * pictured. Language and theme outlive a row, so each row sets both before building a widget, and
 * English and dark are put back at the end.
 */
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "test_paths.h"
#include "alerts/all_price_alerts_screen.h"
#include "alerts/price_alert_sheet.h"
#include "alerts/price_alert_sheet_frequency.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "price_alert_screen_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AlertScreenFixture;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
} // namespace

// The sheet, its frequency chooser and All alerts drawn offscreen in the four languages, both
// themes and on both sides of the 700-pixel line; the pictures go to the shots folder for a look.
class TestPriceAlertRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void screens_data();
    void screens();

private:
    AlertScreenFixture m_fixture;
    // Turns null by itself when the sheet is deleted, which is how cleanup() knows the screen is
    // gone.
    QPointer<QWidget> m_screen;
};

void TestPriceAlertRender::initTestCase()
{
    // Succeeds when the folder already exists. Saving a picture creates no folder, so without this
    // the first save would fail.
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY(m_fixture.start());
}

void TestPriceAlertRender::cleanupTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
    applyTheme(ThemeMode::Dark);
    m_fixture.stop();
}

void TestPriceAlertRender::cleanup()
{
    // The sheet was built on the fixture's service, so it has to be gone before the fixture is
    // reset. The wait polls because deletion may come later than the replacement; if a row failed
    // before the sheet existed, it ends at once.
    m_fixture.root->navigator()->replaceAll(new QWidget);
    QTRY_VERIFY(!m_screen);
    m_fixture.reset();
}

void TestPriceAlertRender::screens_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
          std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            // One width on each side of the line. The row name, such as zh_Hans_dark_599, also
            // ends the picture file names, so it must stay unique and fit for a file name.
            for (const int width : {599, 1200})
                QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
        }
    }
}

void TestPriceAlertRender::screens()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    m_fixture.add(true, u"70000"_s, true, u"EVERY_TIME"_s, 3);
    m_fixture.add(false, u"60000"_s, false, u"DAILY"_s);
    m_fixture.add(true, u"0.00001234"_s, true, u"ONCE"_s, 0, u"PEPE"_s);
    m_fixture.add(false, u"3000"_s, true, u"ONCE"_s, 1, u"ETH"_s);
    m_fixture.signIn();
    m_fixture.root->resize(width, 1100);

    auto *sheet = new PriceAlertSheet(*m_fixture.service, u"BTC/USDT"_s);
    m_screen = sheet;
    m_fixture.root->navigator()->push(sheet);
    auto *price = sheet->findChild<QLineEdit *>(u"price-alert-price"_s);
    QVERIFY(m_fixture.root->grab().save(kShotsDir + u"/sheet_untouched_"_s + name + u".png"_s));
    // Typing replaces the selection; without this the digits would be added to whatever price the
    // field already holds.
    price->selectAll();
    QTest::keyClicks(price, u"72000"_s); // shows the distance warning
    QTRY_VERIFY(sheet->findChild<QWidget *>(u"price-alert-far-away"_s)->isVisible());
    const QStringList sheetProblems = test::layoutProblems(m_fixture.root.get());
    QVERIFY2(sheetProblems.isEmpty(), qPrintable(sheetProblems.join(u'\n')));
    QVERIFY(m_fixture.root->grab().save(kShotsDir + u"/sheet_"_s + name + u".png"_s));

    QTest::mouseClick(sheet->findChild<QPushButton *>(u"price-alert-frequency"_s), Qt::LeftButton);
    PriceAlertFrequencyChooser *chooser = nullptr;
    // The macro evaluates its expression again on each try, so the assignment looks the chooser up
    // anew until it exists and is visible.
    QTRY_VERIFY((chooser = m_fixture.root->findChild<PriceAlertFrequencyChooser *>()) && chooser->isVisible());
    QTest::qWait(50);
    QVERIFY(chooser->grab().save(kShotsDir + u"/frequency_"_s + name + u".png"_s));
    // The plain pointer dangles once the chooser is deleted, so the wait below goes through this
    // guard.
    QPointer<PriceAlertFrequencyChooser> guard(chooser);
    chooser->reject();
    QTRY_VERIFY(!guard); // and the window takes clicks again
    QTest::qWait(20);

    QTest::mouseClick(sheet->findChild<QPushButton *>(u"price-alerts-all"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AllPriceAlertsScreen *>(m_fixture.root->navigator()->top()));
    // Much lower than the 1100 pixels used for the sheet, so the list is laid out and checked in a
    // short window.
    m_fixture.root->resize(width, 640);
    QTest::qWait(50);
    const QStringList allProblems = test::layoutProblems(m_fixture.root.get());
    QVERIFY2(allProblems.isEmpty(), qPrintable(allProblems.join(u'\n')));
    QVERIFY(m_fixture.root->grab().save(kShotsDir + u"/all_"_s + name + u".png"_s));
}

QTEST_MAIN(TestPriceAlertRender)
#include "test_price_alert_render.moc"
