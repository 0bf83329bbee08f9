/*
 * Draws the coin list and its add dialog into PNG files, with one data row per language and width.
 * Each row prepares the shared fixture itself (level, coins, a history in progress), then shows
 * the list, the typed form at level 1 and the dropdown form at level 0. The three pictures are
 * named after the row's tag, so tags must stay unique or pictures overwrite each other. The
 * fixture is started once for the whole run, and each row empties the navigator before it ends.
 */
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QScrollArea>

#include "test_paths.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "my_coins_fixture.h"
#include "settings/my_coins_table.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::MyCoinsFixture;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();

// A failed check returns from this helper only: the row is marked failed, but screens() goes on
// and still saves the picture of the faulty layout.
void verifyLayout(QWidget *window)
{
    const QStringList problems = test::layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

// My Coins and both forms of Add Coin drawn offscreen in the four languages on both sides of
// the 560- and 700-pixel lines, each language in both themes, with the layout checked; the
// pictures go to the shots folder for a look.
class TestMyCoinsRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void screens_data();
    void screens();

private:
    MyCoinsFixture m_fixture;
};

void TestMyCoinsRender::initTestCase()
{
    // Saving a picture does not create folders, so the target has to exist before the first row.
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_fixture.start(1), m_fixture.standin.output().constData());
}

void TestMyCoinsRender::cleanupTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestMyCoinsRender::screens_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
          std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        // The theme changes no geometry: each language shows both across its widths.
        for (const int width : {559, 560, 699, 700}) {
            // Odd widths are dark and even ones light: 559 and 699 give dark, 560 and 700 light.
            // Each side of both lines is thus drawn once per language, as in "ms_dark_559" and
            // "ms_light_560".
            const bool dark = width % 2 == 1;
            QTest::addRow("%s_%s_%d", languageName, dark ? "dark" : "light", width)
                << language << (dark ? ThemeMode::Dark : ThemeMode::Light) << width;
        }
    }
}

void TestMyCoinsRender::screens()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    m_fixture.setLevel(1);
    m_fixture.setCoins({u"btc"_s, u"ETHUSDT"_s, u"SOL/USDT"_s, u"XRP"_s, u"DOGE"_s});
    // Posted before the screen is shown, so that its first load already reports SOL as filling;
    // the history notice checked below depends on it.
    m_fixture.standin.control("POST", u"/control/coins/history-filling"_s,
                              {{u"email"_s, MyCoinsFixture::kUser}, {u"symbol"_s, u"SOL"_s}, {u"filling"_s, true}});
    m_fixture.app->root->resize(width, 640);
    MyCoinsScreen *screen = m_fixture.show();
    QVERIFY(m_fixture.settled());
    // The delete button checked below needs a selection, so the second coin is ticked.
    m_fixture.list().setSelected(*m_fixture.list().coins().at(1).id, true);
    QTest::qWait(50);

    auto *table = m_fixture.find<MyCoinsTable>(u"my_coins_table"_s);
    QVERIFY(table->isVisible());
    QVERIFY(table->widget()->width() >= MyCoinsTable::kMinimumWidth);
    QVERIFY(m_fixture.find<QWidget>(u"my-coins-history-filling"_s)->isVisible());
    QVERIFY(m_fixture.find<QWidget>(u"my_coins_delete_selected"_s)->isVisible());
    verifyLayout(m_fixture.app->root.get());
    QVERIFY(m_fixture.app->root->grab().save(kShotsDir + u"/my_coins_"_s + name + u".png"_s));

    AddCoinDialog *custom = m_fixture.openAddCoin();
    QVERIFY(custom);
    MyCoinsFixture::type(custom, u"a"_s);
    auto *suggestions = custom->findChild<QCompleter *>(u"add_coin_suggestions"_s);
    QVERIFY(suggestions);
    QTRY_VERIFY(suggestions->model()->rowCount() > 0);
    verifyLayout(custom);
    QVERIFY(custom->grab().save(kShotsDir + u"/add_coin_custom_"_s + name + u".png"_s));
    custom->reject();
    // Waits until the closed dialog is really gone, so that a later search by type cannot find it
    // in place of the next one.
    QTRY_VERIFY(!m_fixture.app->root->window()->findChild<AddCoinDialog *>());

    // The form depends on the level, so the level is lowered and the list loaded again before the
    // dialog is opened a second time.
    m_fixture.setLevel(0);
    test::runTask(m_fixture.list().loadCoins());
    AddCoinDialog *catalogue = m_fixture.openAddCoin();
    QVERIFY(catalogue);
    QVERIFY(catalogue->findChild<QComboBox *>(u"add_coin_catalogue_dropdown"_s));
    verifyLayout(catalogue);
    QVERIFY(catalogue->grab().save(kShotsDir + u"/add_coin_catalogue_"_s + name + u".png"_s));
    catalogue->reject();
    QTRY_VERIFY(!m_fixture.app->root->window()->findChild<AddCoinDialog *>());
    // An empty page takes the screen's place, and one turn of the event loop lets pending
    // deletions run before the next row starts.
    m_fixture.app->navigator().replaceAll(new QWidget);
    QTest::qWait(0);
    Q_UNUSED(screen);
}

QTEST_MAIN(TestMyCoinsRender)
#include "test_my_coins_render.moc"
