#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "../alerts/fake_alert_audio.h"
#include "admin/operations/announcements_admin_controller.h"
#include "admin/operations/api_server_form_values.h"
#include "admin/operations/api_servers_controller.h"
#include "admin/operations/api_servers_screen.h"
#include "admin/operations/app_display_settings_requests.h"
#include "admin/operations/app_release_form.h"
#include "admin/operations/app_releases_controller.h"
#include "admin/operations/app_releases_screen.h"
#include "admin/operations/record_card.h"
#include "alerts/alert_host_controller.h"
#include "alerts/alert_sound_player.h"
#include "alerts/price_alert_service.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/update/update_checker.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/server_region_selector.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kStaff = u"staff@vantorel.local"_s;
// 64 characters, the length of a SHA-256 digest in hexadecimal.
const QString kChecksum = u"ab"_s.repeated(32);

// The card of a list whose title contains the text; null when none does.
RecordCard *cardWith(QWidget *screen, const QString &text)
{
    // Returns the first match, so the text should be one that a single card carries, such as a
    // region code or "(#200)".
    for (RecordCard *card : screen->findChildren<RecordCard *>()) {
        if (card->title().contains(text))
            return card;
    }
    return nullptr;
}

// Finds the action by its visible text, so the interface must be in English. The card must already
// exist; where one is still to appear, the tests wait for cardWith first.
void choose(RecordCard *card, const QString &item)
{
    for (QAction *action : card->menuButton()->menu()->actions()) {
        if (action->text() == item) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(u"no menu item "_s + item));
}

QStringList codesOf(const QList<ServerRegion> &regions)
{
    QStringList codes;
    for (const ServerRegion &region : regions)
        codes.append(region.regionCode());
    return codes;
}
} // namespace

// The four administration parts end to end against the stand-in: the application's own region
// registry, update check and ticker read what the screens change.
class TestAdminOperationsE2e final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The same process serves every test and init does not reset it, so a test that depends on
        // certain backend data has to set it up itself.
        m_standin = std::make_unique<test::StandinProcess>(test::StandinProcess::Options{.regions = 2});
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        m_app = std::make_unique<test::AuthFixture>(m_standin->backendUrl());
        // The token is kept for calls that take it as an argument, such as selectServerRegion.
        m_token = m_app->signInAs(*m_standin, kAdmin, {.isAdmin = true});
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup()
    {
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
        m_app.reset();
        // A failed check leaves a test at once, perhaps while the language is still Malay;
        // restoring it here covers that case too.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void regionsReachTheRegistry()
    {
        const QStringList codes = m_standin->regionCodes();
        ServerRegistry registry(m_app->preferences, {.production = true, .buildBaseUrl = m_standin->backendUrl()});
        test::runTask(registry.initServerRegistry());
        QCOMPARE(codesOf(registry.regions()), codes);
        // Chooses the second region by hand, so that disabling it below has a manual choice to
        // undo.
        QVERIFY(test::runTask(registry.selectServerRegion(codes.at(1), m_token)));
        QCOMPARE(registry.currentRegionCode(), std::optional(codes.at(1)));

        // Uses the fixture's parts but the local registry, so that changes made on the screen
        // reach the very object checked here.
        AppServices services{m_app->session, registry, m_app->locale, m_app->theme, m_app->textSize};
        auto *screen = new ApiServersScreen(services);
        m_app->navigator().push(screen);
        ApiServersController &controller = screen->controller();
        // The record count is needed as well as the flag, because a load that has not begun also
        // reads as not loading.
        QTRY_VERIFY(!controller.isLoading() && controller.records().size() == 2);

        // Disabling the chosen region: the registry drops it and chooses automatically.
        choose(cardWith(screen, codes.at(1)), u"Disable API Server"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!codesOf(registry.regions()).contains(codes.at(1)), 15000);
        QTRY_COMPARE(registry.preference(), ServerRegistry::kAutomatic);
        // Passes with another region chosen or with none; only the disabled one is ruled out.
        QVERIFY(registry.currentRegionCode() != std::optional(codes.at(1)));
        QTRY_COMPARE(Messenger::current()->currentText(), u"API server status updated."_s);
        Messenger::current()->clearAll();

        // A new region, with names in the four languages, through the form's own Save.
        const auto saveThrough = [&controller](std::optional<QJsonObject> entry, const ApiServerFormValues &values) {
            // The opener stands in for the dialog and returns a finished body. It ignores the
            // record it is given, because the values are already complete, and captures them by
            // copy since it is called only later, from inside openApiServerForm. Passing no record
            // creates a region; passing one edits it.
            controller.setFormOpener([values](std::optional<QJsonObject>) -> QCoro::Task<std::optional<QByteArray>> {
                co_return apiServerBody(values);
            });
            test::runTask(controller.openApiServerForm(std::move(entry)));
        };
        saveThrough(std::nullopt, ApiServerFormValues{.regionCode = u"New_Region"_s,
                                                      .nameEn = u"New Region"_s,
                                                      .nameMs = u"Wilayah Baharu"_s,
                                                      .nameZh = u"新区域"_s,
                                                      .nameZhHant = u"新區域"_s,
                                                      .baseUrl = m_standin->backendUrl() + u"/"_s,
                                                      .sortOrder = u"5"_s});
        // The code was entered as "New_Region" but must arrive in lower case.
        QTRY_VERIFY(codesOf(registry.regions()).contains(u"new_region"_s));
        // The disabled region is gone from the registry but still listed for administrators: 2 + 1
        // = 3.
        QCOMPARE(controller.records().size(), 3);

        // New Malay names show in the region selector.
        ApiServerFormValues renamed = apiServerFormValues(controller.records().constFirst());
        // Makes sure the first record is the new region before it is edited.
        QCOMPARE(renamed.regionCode, u"new_region"_s);
        renamed.nameMs = u"Wilayah Paling Baharu"_s;
        saveThrough(controller.records().constFirst(), renamed);
        AppLocalizations::setCurrent(AppLanguage::Malay);
        ServerRegionSelector selector(registry, false);
        // The language is switched before the labels are built, because they take the name that
        // belongs to the current language.
        selector.rebuild();
        QStringList labels;
        for (int i = 0; i < selector.dropdown()->count(); ++i)
            labels.append(selector.dropdown()->itemText(i));
        QVERIFY2(labels.join(u'|').contains(u"Wilayah Paling Baharu"_s), qPrintable(labels.join(u'|')));
        AppLocalizations::setCurrent(AppLanguage::English);

        // A taken code is the backend's refusal, worded for the user.
        ApiServerFormValues duplicate = renamed;
        // Only the code clashes, since the base URL is changed to an unused one. The message names
        // both causes because it covers either clash.
        duplicate.regionCode = codes.at(0);
        duplicate.baseUrl = u"https://another.example.com"_s;
        Messenger::current()->clearAll();
        saveThrough(std::nullopt, duplicate);
        QTRY_COMPARE(Messenger::current()->currentText(), u"Error: The region code or API base URL already exists."_s);
    }

    void releasesReachTheUpdateCheck()
    {
        // The installed build is 100 on Linux, so the release made below, build 200 for the same
        // platform, is newer and can be offered once it is enabled.
        const UpdateChecker checker(m_app->preferences, UpdateEnvironment{.installedVersion = u"1.0.0"_s,
                                                                           .installedBuild = 100,
                                                                           .platform = u"linux"_s,
                                                                           .channel = u"website"_s});
        auto *screen = new AppReleasesScreen(m_app->services);
        m_app->navigator().push(screen);
        AppReleasesController &controller = screen->controller();
        QTRY_VERIFY(!controller.isLoading());
        // The form itself builds every body; the test types what an administrator would.
        QHash<QString, QString> typed;
        bool mandatory = false;
        // Both variables are captured by reference, so changing them before openAppReleaseForm
        // decides what the next form receives. Only the fields named in typed are overwritten; the
        // others keep what the form took from the release, while the platform and the mandatory
        // switch are set every time.
        controller.setFormOpener([&typed, &mandatory](std::optional<QJsonObject> release,
                                                      bool clone) -> QCoro::Task<std::optional<QByteArray>> {
            AppReleaseForm form(release, clone);
            for (auto it = typed.begin(); it != typed.end(); ++it)
                form.field(it.key())->setText(it.value());
            form.platform()->setCurrentText(u"linux"_s);
            form.mandatory()->setChecked(mandatory);
            co_return form.submitAppReleaseForm();
        });
        // The checksum is typed in upper case, which the form must accept for the draft to appear.
        typed = {{u"version_name"_s, u"2.0.0"_s}, {u"build_number"_s, u"200"_s},
                 {u"download_url"_s, u"https://downloads.example.com/vantorel-2.0.0.tar.gz"_s},
                 {u"sha256_checksum"_s, kChecksum.toUpper()}, {u"note_en"_s, u"Faster charts"_s}};
        test::runTask(controller.openAppReleaseForm(std::nullopt));
        QTRY_VERIFY(cardWith(screen, u"(#200)"_s));
        QCOMPARE(controller.records().first()[u"status"_s].toString(), u"DRAFT"_s);
        // A draft must not be offered, although its build is higher than the installed one.
        QVERIFY(!test::runTask(checker.checkForUpdate(true)));

        choose(cardWith(screen, u"(#200)"_s), u"Enable release"_s);
        QTRY_COMPARE(controller.records().first()[u"status"_s].toString(), u"ENABLED"_s);
        std::optional<UpdateInfo> offer = test::runTask(checker.checkForUpdate(true));
        QVERIFY(offer);
        QCOMPARE(offer->latestBuild, 200);
        QVERIFY(!offer->mandatory);

        // Mandatory by the flag, then by a minimum build above the installed one.
        typed = {};
        // With typed empty, this edit changes nothing but the flag.
        mandatory = true;
        test::runTask(controller.openAppReleaseForm(controller.records().first()));
        offer = test::runTask(checker.checkForUpdate(true));
        QVERIFY(offer && offer->mandatory);
        mandatory = false;
        // The flag is off again, but the minimum build 150 is above the installed 100, so the
        // update must still be mandatory.
        typed = {{u"minimum_build_number"_s, u"150"_s}};
        test::runTask(controller.openAppReleaseForm(controller.records().first()));
        offer = test::runTask(checker.checkForUpdate(true));
        QVERIFY(offer && offer->mandatory);
        // Neither edit may change the status.
        QCOMPARE(controller.records().first()[u"status"_s].toString(), u"ENABLED"_s);

        choose(cardWith(screen, u"(#200)"_s), u"Supersede release"_s);
        QTRY_COMPARE(controller.records().first()[u"status"_s].toString(), u"SUPERSEDED"_s);
        QVERIFY(!test::runTask(checker.checkForUpdate(true)));

        // A clone arrives as a draft that was never released.
        QVERIFY(!controller.records().first()[u"released_at"_s].isNull());
        // Only the build number is typed, so the notes and the minimum build of 150 checked below
        // must come from the cloned release.
        typed = {{u"build_number"_s, u"201"_s}};
        test::runTask(controller.openAppReleaseForm(controller.records().first(), true));
        QTRY_VERIFY(cardWith(screen, u"(#201)"_s));
        const QJsonObject clone = controller.records().first();
        QCOMPARE(clone[u"status"_s].toString(), u"DRAFT"_s);
        // isNull is false for an absent key, so the clone must carry the field with an explicit
        // null.
        QVERIFY(clone[u"released_at"_s].isNull());
        QCOMPARE(clone[u"release_notes"_s].toObject(), (QJsonObject{{u"en"_s, u"Faster charts"_s}}));
        QCOMPARE(clone[u"minimum_build_number"_s].toInt(), 150);
    }

    void announcementsReachTheTicker()
    {
        // Starts from an empty item list with market items off, so earlier feed content cannot
        // affect the checks.
        m_standin->control("POST", u"/control/alert-feed/items"_s, {{u"items"_s, QJsonArray()}, {u"market_items"_s, false}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
        // Staff run the screen; a plain user reads the ticker.
        test::AuthFixture staff(m_standin->backendUrl());
        staff.signInAs(*m_standin, kStaff, {.isSubadmin = true});
        AnnouncementsAdminController admin(staff.session);
        test::runTask(admin.loadAnnouncements());
        // The markup must come back character for character, here and in the ticker.
        test::runTask(admin.shareAnnouncement(u"<b>x</b>"_s));
        const QJsonObject shared = admin.announcements().first().toObject();
        QCOMPARE(shared[u"message"_s].toString(), u"<b>x</b>"_s);

        ActivityTracker activity;
        PriceAlertService alerts;
        test::FakeAudioLog audio;
        audio.finishAtOnce = true;
        AlertSoundPlayer player;
        player.setAudioFactory(test::fakeAudioFactory(audio));
        player.setPreferencesStore(&m_app->preferences);
        AlertTickerSources sources = AlertTickerSources::backend();
        // Replaces one source with a direct read of the display settings. The client is a local of
        // the coroutine, so it stays alive in its frame until the awaited reply is in.
        sources.displaySettings = []() -> QCoro::Task<QJsonObject> {
            const ApiClient api;
            co_return co_await fetchAppDisplaySettings(api);
        };
        AlertHostController host(m_app->session, activity, alerts, player, sources);
        host.start();
        // The host's list can hold other items too, so only those whose alert_key marks them as
        // announcements are returned.
        const auto tickerMessages = [&host] {
            QStringList messages;
            for (const QJsonObject &item : host.announcements()) {
                if (item[u"alert_key"_s].toString().startsWith(u"announcement:"_s))
                    messages.append(item[u"message"_s].toString());
            }
            return messages;
        };
        // The next read after the share (the one start began may still run).
        QTRY_VERIFY(!host.isLoading());
        test::runTask(host.loadTickerAnnouncements());
        // On failure the message shows the start of the host's whole list as JSON, cut to 600
        // bytes, to tell a missing item from one with another key or text.
        QVERIFY2(tickerMessages().contains(u"<b>x</b>"_s), QJsonDocument(QJsonArray::fromVariantList([&] {
            QVariantList out;
            for (const QJsonObject &item : host.announcements())
                out.append(item.toVariantMap());
            return out;
        }())).toJson().left(600).constData());

        test::runTask(admin.toggleAnnouncement(shared, false));
        // The default of true makes a missing or non-boolean field fail the check instead of
        // passing as disabled.
        QCOMPARE(admin.announcements().first()[u"is_enabled"_s].toBool(true), false);
        QTRY_VERIFY(!host.isLoading());
        test::runTask(host.loadTickerAnnouncements());
        QVERIFY(!tickerMessages().contains(u"<b>x</b>"_s));

        // The speed saved here is what the ticker reads next.
        admin.setSpeed(85);
        // The save must finish before the host reads, or the host could still get the old speed.
        test::runTask(admin.saveTickerSpeed());
        test::runTask(host.loadTickerSpeed());
        QCOMPARE(host.speed(), 85.0);
    }

private:
    // Lives for the whole run, whereas m_app is rebuilt for each test and connects to its address.
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<test::AuthFixture> m_app;
    QString m_token;
};

QTEST_MAIN(TestAdminOperationsE2e)
#include "test_admin_operations_e2e.moc"
