/*
 * Builds the contact form once for each combination of language, theme and window width, checks
 * its layout and saves a picture of it. A single signed-in application serves all rows, and each
 * row sets language, theme and size before creating its screen. Depending on the width, the form
 * is then brought into one of two states, failed checks or a chosen file. The layout check and the
 * comparison of the two dropdowns' positions come before the picture is saved, so a row with a
 * faulty layout leaves no new one.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "test_paths.h"
#include "auth_fixture.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "settings/contact_us_controller.h"
#include "settings/contact_us_screen.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
} // namespace

// Contact Us drawn offscreen in the four languages, both themes, on both sides of the 560- and
// 700-pixel lines and at 600 and 1400, with a file chosen and the checks' messages showing; the
// pictures go to the shots folder for a look.
class TestContactUsRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void screens_data();
    void screens();

private:
    test::StandinProcess m_standin;
    std::unique_ptr<test::AuthFixture> m_app;
    QTemporaryDir m_dir;
};

void TestContactUsRender::initTestCase()
{
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_standin.start(), m_standin.output().constData());
    m_app = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
    m_app->signInAs(m_standin, u"setup@vantorel.local"_s, {.name = u"Ada Lovelace"_s});
}

void TestContactUsRender::cleanupTestCase()
{
    // The language is an application-wide setting that the rows change, so it is put back at the
    // end.
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestContactUsRender::screens_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("withProblems");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
          std::pair{AppLanguage::SimplifiedChinese, "zh"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            // Four languages, two themes and six widths make 48 rows. Only 559 and 699 are odd, so
            // the widths just below the two lines show the messages and the other four show a
            // file. The row name, such as en_dark_559, also names the picture.
            for (const int width : {559, 560, 600, 699, 700, 1400})
                QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width << (width % 2 == 1);
        }
    }
}

void TestContactUsRender::screens()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(bool, withProblems);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    m_app->root->resize(width, 1100);
    auto *screen = new ContactUsScreen(m_app->services);
    // A long name puts the attachment row under strain at the narrow widths.
    const QString file = m_dir.filePath(u"a-rather-long-file-name-of-the-chart-session-2026-12-16.log"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("log\n");
    out.close();
    PlatformChannel::setHandler(platform::kFileSelector,
                                [file](QString, QVariantMap) -> QCoro::Task<QVariant> { co_return file; });
    m_app->navigator().push(screen);
    if (withProblems) {
        // The odd widths show the checks' messages, the even ones a chosen file.
        screen->findChild<QLineEdit *>(u"contact_email_field"_s)->setText(u"not-an-address"_s);
        screen->submitContactRequest();
    } else {
        screen->pickContactAttachment();
        QTRY_VERIFY(screen->controller().attachment());
    }
    // Gives the layout time to settle after the messages or the file name appear; the positions
    // are measured right after this.
    QTest::qWait(50);

    QWidget *window = m_app->root.get();
    const QStringList problems = test::layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    auto *choices = screen->findChild<QWidget *>(u"contact_choices"_s);
    const bool sideBySide = screen->findChild<QWidget *>(u"contact_severity_dropdown"_s)->mapTo(choices, QPoint()).y()
                            == screen->findChild<QWidget *>(u"contact_request_type_dropdown"_s)->mapTo(choices, QPoint()).y();
    // The rule is tested against the width the choices really have, not the window's, because the
    // space around them can leave less than the row's number.
    QCOMPARE(sideBySide, choices->width() >= ContactUsScreen::kChoicesSideBySideWidth);
    QVERIFY(window->grab().save(kShotsDir + u"/contact_us_"_s + name + u".png"_s));
    m_app->navigator().replaceAll(new QWidget);
    // Lets pending events of the replaced screen run before the next row builds another.
    QTest::qWait(0);
}

QTEST_MAIN(TestContactUsRender)
#include "test_contact_us_render.moc"
