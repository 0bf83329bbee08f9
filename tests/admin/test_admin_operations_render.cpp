/*
 * Draws real screens against a separate server process and saves a picture of each. The process is
 * started and filled once with releases and an announcement; after that each row sets the language
 * and theme, signs a new app in as an admin and pushes four screens in turn. A screen is checked
 * and saved only after its controller has finished loading. The dialogs come last because they
 * take their records from screens pushed earlier in the same row.
 */
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "admin/operations/announcements_admin_controller.h"
#include "admin/operations/announcements_admin_screen.h"
#include "admin/operations/api_server_form.h"
#include "admin/operations/api_servers_controller.h"
#include "admin/operations/api_servers_screen.h"
#include "admin/operations/app_release_form.h"
#include "admin/operations/app_releases_controller.h"
#include "admin/operations/app_releases_screen.h"
#include "admin/operations/dashboard_display_controller.h"
#include "admin/operations/dashboard_display_screen.h"
#include "admin/operations/form_dialog.h"
#include "admin/operations/operations_texts.h"
#include "foundation/widgets/form_field.h"
#include "auth_fixture.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "await.h"
#include "admin/operations/announcement_admin_requests.h"
#include "admin/operations/release_admin_requests.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Height of the app window in each row, and the base for the limit on the dialogs, which stay at
// least 80 below it.
constexpr int kHeight = 900;
const QString kAdmin = u"admin@vantorel.local"_s;

// A failed QVERIFY2 leaves this function but not its caller. The test is marked as failed, yet the
// caller goes on, so the picture of a faulty layout still gets saved.
void verifyLayout(QWidget *window)
{
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// The API servers, releases, announcements and dashboard display screens and the two forms drawn
// offscreen in English and Simplified Chinese, both themes, narrow and wide, with the layout
// checked; the pictures go to the shots folder for a look.
class AdminOperationsRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the process has to run before its address is read, and signing in gives
    // the token that the requests below need.
    void initTestCase()
    {
        // Saving a picture doesn't create folders, so the folder has to be there first. mkpath
        // also succeeds if it already exists.
        QVERIFY(QDir().mkpath(shotsDir()));
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        AuthFixture seeding(m_standin.backendUrl());
        const QString token = seeding.signInAs(m_standin, kAdmin, {.isAdmin = true});
        // The checksum repeats "ab" 32 times, which makes the 64 hex digits a website release
        // needs.
        const QJsonObject release{{u"platform"_s, u"linux"_s}, {u"distribution_channel"_s, u"website"_s},
                                  {u"version_name"_s, u"2.4.0"_s}, {u"build_number"_s, 240},
                                  {u"minimum_build_number"_s, 200}, {u"mandatory"_s, true},
                                  {u"download_url"_s, u"https://downloads.example.com/vantorel-2.4.0.tar.gz"_s},
                                  {u"sha256_checksum"_s, u"ab"_s.repeated(32)},
                                  {u"release_notes"_s, QJsonObject{{u"en"_s, u"Faster charts"_s}}},
                                  {u"status"_s, u"DRAFT"_s}};
        runTask(createAppRelease(ApiClient(), token, json(release)));
        // A second release that differs in platform and in not being mandatory, so the list is
        // drawn with both kinds of row.
        QJsonObject windows = release;
        windows.insert(u"platform"_s, u"windows"_s);
        windows.insert(u"mandatory"_s, false);
        runTask(createAppRelease(ApiClient(), token, json(windows)));
        // The markup in the message lets the picture show whether the screen draws it as plain
        // text.
        runTask(createAnnouncement(ApiClient(), token, u"Markets open late on Monday; the ticker shows <b>this</b> as written."_s));
    }

    // Language and theme belong to the whole program and not to one window, so the last row's
    // choice is undone here.
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Light);
    }

    void screens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        // Two languages, two themes and two widths make 8 rows, with tags such as en_light_600.
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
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
        // The tag ends each file name, as in api_servers_en_light_600.png, so two rows with the
        // same tag would overwrite each other's pictures.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // Language and theme are set before any widget is made, so everything below is built with
        // them from the start.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        QWidget *root = app.root.get();
        root->resize(width, kHeight);
        QVERIFY(QTest::qWaitForWindowExposed(root));

        auto *servers = new ApiServersScreen(app.services);
        app.navigator().push(servers);
        // An empty list isn't enough, since the server form below takes the first record and
        // constFirst() needs one to exist. The same holds for the releases and the clone.
        QTRY_VERIFY(!servers->controller().isLoading() && !servers->controller().records().isEmpty());
        shoot(root, u"api_servers_"_s + name);

        auto *releases = new AppReleasesScreen(app.services);
        app.navigator().push(releases);
        QTRY_VERIFY(!releases->controller().isLoading() && !releases->controller().records().isEmpty());
        shoot(root, u"app_releases_"_s + name);

        auto *announcements = new AnnouncementsAdminScreen(app.services);
        app.navigator().push(announcements);
        // The list and the ticker speed load separately, and a picture taken before both are done
        // would show a half-filled screen.
        QTRY_VERIFY(!announcements->controller().isListLoading() && !announcements->controller().isSpeedLoading());
        shoot(root, u"announcements_"_s + name);

        auto *display = new DashboardDisplayScreen(app.services);
        app.navigator().push(display);
        QTRY_VERIFY(!display->controller().isLoading());
        shoot(root, u"dashboard_display_"_s + name);

        // The forms as their dialogs show them, the server form after a failed Save.
        const auto dialogShot = [&](QWidget *form, int formWidth, const QString &title, const QString &shot,
                                    std::function<void()> afterShow) {
            // Shared with the dialog for the result of a submit. Nothing reads it here, because
            // the dialog is shown without waiting for an answer.
            auto result = std::make_shared<std::optional<QByteArray>>();
            QDialog *dialog = buildFormDialog({.key = u"render-form"_s, .title = title, .form = form, .width = formWidth,
                                               .submit = [] { return std::optional<QByteArray>(); }},
                                              result, root);
            // Adds 200 to the preferred height but stops at 820: a preferred 500 becomes 700, and
            // 700 becomes 820 instead of 900.
            dialog->resize(dialog->sizeHint().width(), std::min(kHeight - 80, dialog->sizeHint().height() + 200));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // Runs once the dialog is on screen, so that scroll ranges are real, and before the
            // wait that lets its changes be drawn.
            if (afterShow)
                afterShow();
            QTest::qWait(50);
            verifyLayout(dialog);
            QVERIFY(dialog->grab().save(shotsDir() + u"/"_s + shot + u".png"_s));
            // The form sits inside the dialog and goes with it, so each call needs a new form and
            // the pointer must not be used afterwards.
            delete dialog;
        };
        auto *serverForm = new ApiServerForm(servers->controller().records().constFirst());
        const AppLocalizations &l = AppLocalizations::current();
        dialogShot(serverForm, ApiServerForm::kWidth, opsText(l, OpsText::EditApiServer), u"api_server_form_"_s + name,
                   [serverForm] {
            // 12.5 is not a whole number, and the address is neither https nor a root, so both
            // fields show an error when the form is submitted.
            serverForm->field(ApiServerField::SortOrder)->setText(u"12.5"_s);
            serverForm->field(ApiServerField::BaseUrl)->setText(u"http://example.com/api"_s);
            serverForm->submitApiServerForm();
        });
        dialogShot(new AppReleaseForm(std::nullopt, false), AppReleaseForm::kWidth, opsText(l, OpsText::AddRelease),
                   u"app_release_form_"_s + name, {});
        // The notes at the foot of a clone, the English one over three lines.
        auto *clone = new AppReleaseForm(releases->controller().records().constFirst(), true);
        dialogShot(clone, AppReleaseForm::kWidth, opsText(l, OpsText::CloneRelease), u"app_release_form_notes_"_s + name,
                   [clone] {
                       clone->field(u"note_en"_s)->setText(u"Faster charts\nA new ticker\nFewer requests\nAnd more"_s);
                       // The form's parent is the scroll area's viewport, and the parent of that
                       // is the scroll area. If the dialog nested them differently, the cast would
                       // give null and the scrolling below would crash.
                       auto *scroll = qobject_cast<QScrollArea *>(clone->parentWidget()->parentWidget());
                       // The longer note makes the form taller only after events have run. Without
                       // this wait the maximum read next could still be the old one, short of the
                       // foot.
                       QTest::qWait(20);
                       scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                   });
    }

private:
    // Waits a moment so that pending layout and paint events are handled, then checks the whole
    // window and saves it.
    void shoot(QWidget *root, const QString &shot)
    {
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/"_s + shot + u".png"_s));
    }

    // initTestCase adds no regions itself, so the server list that screens() waits for relies on
    // this option.
    StandinProcess m_standin{StandinProcess::Options{.regions = 2}};
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(AdminOperationsRenderTest)
#include "test_admin_operations_render.moc"
