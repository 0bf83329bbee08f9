/*
 * Follows an update check from the request for the newest release to the offer on screen and the
 * opening of its download. The rules for offers, notes and labels are tested on plain values,
 * while the request, the checker and the dialogs use a local TLS server and a preferences file
 * that init creates afresh for each test and data row. The environment given to the checker
 * records links instead of opening a browser, and m_openSucceeds sets the answer it returns. The
 * base URL lives outside the test object, so init points it at the server and cleanup resets it.
 * The last test moves it to a server in a separate process, where releases are published first.
 */
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "build_config.h"
#include <QUrlQuery>

#include "await.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/clock.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_prompt_dialog.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeClock;
using vantorel::test::StandinProcess;
using vantorel::test::TlsFixtureServer;

namespace {
// Has no query, though the requests carry one, so a reply set for it serves whatever platform and
// channel are asked for.
const QByteArray kReleasePath = "/app-releases/latest";

// Text that is not a JSON object gives an empty object, not an error, so a typo in a row would
// look like a release without fields.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Lets a test carry on while the task is suspended and still see when it ends. The task is taken
// by value so that it lives in the coroutine frame. If it throws, done stays false. The flag must
// outlive the task.
QCoro::Task<> flagWhenDone(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

template <typename T>
T *openDialog()
{
    // Hidden dialogs are passed over, so one that was closed but not yet deleted does not count as
    // open. A dialog with a parent is still a top-level widget and is found here. The caller does
    // not own the result.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

UpdateInfo offer(bool mandatory)
{
    return UpdateInfo{.installedVersion = u"1.4.1"_s, .installedBuild = 50, .latestVersion = {}, .latestBuild = 57,
                      .mandatory = mandatory, .downloadUrl = u"https://example.com/vantorel-57.tar.gz"_s};
}
} // namespace

class UpdateCheckTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_prefs;
    // No test calls it; it is held from init to cleanup so that it is in place while each test
    // runs.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TlsFixtureServer> m_server;
    QList<QUrl> m_opened;
    bool m_openSucceeds = true;

    UpdateEnvironment environment()
    {
        return UpdateEnvironment{
            .installedVersion = u"1.4.1"_s,
            .installedBuild = 50,
            .platform = u"linux"_s,
            .channel = u"website"_s,
            .openUrl = [this](const QUrl &url) {
                // Recorded before the answer is given, so a test can tell a link the browser
                // refused from one that was never handed on.
                m_opened.append(url);
                return m_openSucceeds;
            },
        };
    }

    void serveRelease(const QByteArray &body, int status = 200)
    {
        // May be called again within a test to change the answer, as when build 58 follows build
        // 57.
        m_server->reply(kReleasePath, {.status = status, .body = body});
    }

private Q_SLOTS:
    // Moves the standard paths to test locations, so a run does not touch the user's own settings
    // and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferencesStore>(m_dir->filePath(u"prefs.json"_s));
        m_clock = std::make_unique<FakeClock>();
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        // The server's address goes on the allowed list before it is chosen, and the check after
        // it stops the test if the choice is refused.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
        // One test object serves the whole run, so recorded links and a failing browser answer
        // would otherwise carry over into the next test or row.
        m_opened.clear();
        m_openSucceeds = true;
        // The tests compare window titles and messages with English text.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void cleanup()
    {
        // Released in the reverse order of init, so the preferences go before the directory that
        // holds their file.
        m_server.reset();
        m_clock.reset();
        m_prefs.reset();
        m_dir.reset();
        resetApiBaseUrlState();
    }

    void thisBuild()
    {
        const UpdateEnvironment build = UpdateEnvironment::ofThisBuild();
        QCOMPARE(build.platform, u"linux"_s);
        QCOMPARE(build.channel, u"website"_s);
        // The build number is kept as UTF-16 text, so it is converted here on its own to check
        // what the environment reports.
        QCOMPARE(build.installedBuild, QString::fromUtf16(build::kBuildNumber).toLongLong());
        QVERIFY(!build.installedVersion.isEmpty());
    }

    void channelAndBuildText_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed and lower-cased") << u" WebSite "_s << u"website"_s;
        QTest::newRow("empty") << QString() << u"app_store"_s;
        // Trimming comes before the test for empty: two blanks become an empty text and then
        // app_store, the same as no channel at all.
        QTest::newRow("blank") << u"  "_s << u"app_store"_s;
    }

    void channelAndBuildText()
    {
        QFETCH(QString, channel);
        QFETCH(QString, expected);
        QCOMPARE(normalizeDistributionChannel(channel), expected);
        QCOMPARE(buildNumberFromText(u"57"_s), qint64(57));
        // Text that is not a number throughout gives 0, not its leading digits. An installed build
        // of 0 counts as older than build 1, as a row of offerTable shows.
        QCOMPARE(buildNumberFromText(u"57a"_s), qint64(0));
    }

    void releaseRequest()
    {
        serveRelease(R"({"build_number":57})");
        // The channel has a space in it so that the expected target can show how it is encoded, as
        // %20 and not as a plus sign.
        const auto release = test::runTask(ApiClient().fetchLatestRelease(u"linux"_s, u"web site"_s));
        QVERIFY(release.has_value());
        QCOMPARE(release->value(u"build_number"_s).toInt(), 57);
        QCOMPARE(m_server->requests.size(), 1);
        const auto &request = m_server->requests.first();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.target, "/app-releases/latest?platform=linux&channel=web%20site");
        // The release is asked for without sign-in, and a GET without a body needs no content
        // type.
        QVERIFY(!request.headers.contains("authorization"));
        QVERIFY(!request.headers.contains("content-type"));
    }

    void releaseAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "release", "none", "failure"
        QTest::newRow("release") << 200 << QByteArray(R"({"build_number":57})") << u"release"_s;
        // Among these rows only 404 means that there is no release. Other error statuses fail, and
        // so does a 200 whose body is not a JSON object.
        QTest::newRow("no release") << 404 << QByteArray(R"({"detail":"Not Found"})") << u"none"_s;
        QTest::newRow("server error") << 500 << QByteArray() << u"failure"_s;
        QTest::newRow("bad request") << 400 << QByteArray(R"({"detail":"bad"})") << u"failure"_s;
        QTest::newRow("list answer") << 200 << QByteArray("[]") << u"failure"_s;
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << u"failure"_s;
    }

    void releaseAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        serveRelease(body, status);
        // The three outcomes arrive in three ways: a filled optional, an empty one or an
        // exception. A call that should fail but returns is caught too, because "release" or
        // "none" then differs from "failure".
        try {
            const auto release = test::runTask(ApiClient().fetchLatestRelease(u"linux"_s, u"website"_s));
            QCOMPARE(release ? u"release"_s : u"none"_s, outcome);
        } catch (const std::exception &) {
            QCOMPARE(u"failure"_s, outcome);
        }
    }

    void offerTable_data()
    {
        QTest::addColumn<qint64>("installed");
        QTest::addColumn<QByteArray>("release");
        QTest::addColumn<qint64>("skipped");
        QTest::addColumn<bool>("ignoreSkipped");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<qint64>("latestBuild");
        QTest::newRow("newer build") << qint64(50) << QByteArray(R"({"build_number":57})") << qint64(0) << false
                                     << true << false << qint64(57);
        // 57 is not newer than 57, and the mandatory flag does not turn it into an offer.
        QTest::newRow("same build, mandatory") << qint64(57) << QByteArray(R"({"build_number":57,"mandatory":true})")
                                               << qint64(0) << false << false << false << qint64(0);
        QTest::newRow("older release") << qint64(58) << QByteArray(R"({"build_number":57})") << qint64(0) << false
                                       << false << false << qint64(0);
        // Installed build 50 is below the minimum of 52, which makes the offer mandatory even
        // though the release's own flag says false.
        QTest::newRow("below minimum build")
            << qint64(50) << QByteArray(R"({"build_number":57,"minimum_build_number":52,"mandatory":false})")
            << qint64(0) << false << true << true << qint64(57);
        // The minimum itself is still accepted: 52 is not below 52, so the offer stays optional.
        QTest::newRow("at minimum build") << qint64(52) << QByteArray(R"({"build_number":57,"minimum_build_number":52})")
                                          << qint64(0) << false << true << false << qint64(57);
        // Build 57 was skipped earlier, but a mandatory release is offered all the same.
        QTest::newRow("mandatory flag") << qint64(50) << QByteArray(R"({"build_number":57,"mandatory":true})")
                                        << qint64(57) << false << true << true << qint64(57);
        // Only a JSON true counts. Text in this field is read as not mandatory and does not fail,
        // unlike text in the build number.
        QTest::newRow("mandatory as text") << qint64(50) << QByteArray(R"({"build_number":57,"mandatory":"true"})")
                                           << qint64(0) << false << true << false << qint64(57);
        QTest::newRow("skipped build") << qint64(50) << QByteArray(R"({"build_number":57})") << qint64(57) << false
                                       << false << false << qint64(0);
        // A skip covers the one build: with 57 skipped, 58 is offered again.
        QTest::newRow("newer than skipped") << qint64(50) << QByteArray(R"({"build_number":58})") << qint64(57)
                                            << false << true << false << qint64(58);
        QTest::newRow("skipped, checked by hand") << qint64(50) << QByteArray(R"({"build_number":57})") << qint64(57)
                                                  << true << true << false << qint64(57);
        // A release without a build number is no offer and no failure, even if it names a version.
        QTest::newRow("no build number") << qint64(50) << QByteArray(R"({"version_name":"2.0"})") << qint64(0)
                                         << false << false << false << qint64(0);
        // 57.9 is cut to 57, which is not newer than the installed 57. Rounding to 58, or
        // comparing the fraction, would wrongly give an offer.
        QTest::newRow("fraction truncated") << qint64(57) << QByteArray(R"({"build_number":57.9})") << qint64(0)
                                            << false << false << false << qint64(0);
        QTest::newRow("installed build unknown") << qint64(0) << QByteArray(R"({"build_number":1})") << qint64(0)
                                                 << false << true << false << qint64(1);
    }

    void offerTable()
    {
        QFETCH(qint64, installed);
        QFETCH(QByteArray, release);
        QFETCH(qint64, skipped);
        QFETCH(bool, ignoreSkipped);
        QFETCH(bool, offered);
        QFETCH(bool, mandatory);
        QFETCH(qint64, latestBuild);
        const auto info = updateOfferFrom(parse(release), u"1.4.1"_s, installed, skipped, ignoreSkipped);
        QCOMPARE(info.has_value(), offered);
        // A row without an offer has nothing more to compare, so its mandatory and latestBuild
        // values are not looked at.
        if (info) {
            QCOMPARE(info->mandatory, mandatory);
            QCOMPARE(info->latestBuild, latestBuild);
            QCOMPARE(info->installedBuild, installed);
        }
    }

    void offerFields()
    {
        const auto info = updateOfferFrom(parse(R"({"build_number":57,"version_name":"1.5.0",)"
                                                R"("download_url":"https://example.com/d",)"
                                                R"("release_notes":{"en":"A","zh":"B","ms":3}})"),
                                          u"1.4.1"_s, 50, 0, false);
        QVERIFY(info);
        QCOMPARE(info->latestVersion, u"1.5.0"_s);
        QCOMPARE(info->downloadUrl, u"https://example.com/d"_s);
        // The number given for ms is dropped, and the entries that are text are kept.
        QCOMPARE(info->releaseNotes, (ReleaseNotes{{u"en"_s, u"A"_s}, {u"zh"_s, u"B"_s}}));
        // Notes that are text where an object is expected come out empty, as do fields left out;
        // neither stops the offer.
        const auto bare = updateOfferFrom(parse(R"({"build_number":57,"release_notes":"none"})"), {}, 50, 0, false);
        QVERIFY(bare);
        QVERIFY(bare->latestVersion.isEmpty());
        QVERIFY(bare->downloadUrl.isEmpty());
        QVERIFY(bare->releaseNotes.isEmpty());
    }

    void nonNumbersFail_data()
    {
        QTest::addColumn<QByteArray>("release");
        QTest::newRow("build as text") << QByteArray(R"({"build_number":"57"})");
        // A null minimum is not the same as a missing one: other releases here leave the key out
        // and are read without failure.
        QTest::newRow("minimum null") << QByteArray(R"({"build_number":57,"minimum_build_number":null})");
    }

    void nonNumbersFail()
    {
        QFETCH(QByteArray, release);
        // With build 1 installed, a reader that let these values through would come back with a
        // result instead of throwing.
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, updateOfferFrom(parse(release), {}, 1, 0, false));
    }

    void releaseNotesFor_data()
    {
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        // There is no entry for zh_Hant, so the part before the underscore is tried, and zh gives
        // B.
        QTest::newRow("language part") << QByteArray(R"({"en":"A","zh":"B"})") << u"zh_Hant"_s << u"B"_s;
        // The full tag wins over its language part, whatever order the notes are listed in.
        QTest::newRow("exact tag first") << QByteArray(R"({"zh":"B","zh_Hant":"C"})") << u"zh_Hant"_s << u"C"_s;
        QTest::newRow("English fallback") << QByteArray(R"({"en":"A","zh":"B"})") << u"ms"_s << u"A"_s;
        // With neither the asked language nor English present, the notes that do exist are shown,
        // not nothing.
        QTest::newRow("only other language") << QByteArray(R"({"fr":"C"})") << u"en"_s << u"C"_s;
        QTest::newRow("no notes") << QByteArray("{}") << u"en"_s << QString();
    }

    void releaseNotesFor()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        UpdateInfo info;
        // Wrapped under release_notes so that the notes are read the same way as from a server's
        // answer.
        info.releaseNotes = readReleaseNotes(QJsonObject{{u"release_notes"_s, parse(notes)}});
        // The slot has the same name as the function under test and hides it, so the call needs
        // the namespace. The versionLabel test does the same.
        QCOMPARE(vantorel::releaseNotesFor(info, tag), expected);
    }

    void versionLabel_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << u"1.4.2"_s << qint64(57) << u"1.4.2 (57)"_s;
        // Without a version the build stands alone, with no brackets around it.
        QTest::newRow("no version") << QString() << qint64(57) << u"57"_s;
        QTest::newRow("build 0") << u"1.4.2"_s << qint64(0) << u"1.4.2"_s;
        // A build of zero or less is left out, so the label never reads "1.4.2 (-3)".
        QTest::newRow("negative build") << u"1.4.2"_s << qint64(-3) << u"1.4.2"_s;
    }

    void versionLabel()
    {
        QFETCH(QString, version);
        QFETCH(qint64, build);
        QFETCH(QString, expected);
        QCOMPARE(vantorel::versionLabel(version, build), expected);
    }

    void checkStoresTimeAndHonoursSkip()
    {
        UpdateChecker checker(*m_prefs, environment());
        serveRelease(R"({"build_number":57})");
        const auto first = test::runTask(checker.checkForUpdate());
        QVERIFY(first);
        // Compared for exact equality with a time read after the check, so the clock must stand
        // still in between. The expected value is wrapped in an optional to give both sides the
        // same type.
        QCOMPARE(m_prefs->getInt(kUpdateLastCheckKey), std::optional<qint64>(Clock::nowEpochMs()));
        QCOMPARE(m_server->requests.first().target, "/app-releases/latest?platform=linux&channel=website");

        checker.skipUpdate(*first);
        QCOMPARE(m_prefs->getInt(kUpdateSkippedBuildKey), std::optional<qint64>(57));
        // The server still offers 57, so the empty answer comes from the skip just stored. Passing
        // true, as for a check made by hand, brings the same build back.
        QVERIFY(!test::runTask(checker.checkForUpdate()));
        QVERIFY(test::runTask(checker.checkForUpdate(true)));
        serveRelease(R"({"build_number":58})");
        QCOMPARE(test::runTask(checker.checkForUpdate())->latestBuild, qint64(58));
    }

    void checkWithoutRelease_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::newRow("404 means nothing to offer") << 404 << false;
        QTest::newRow("503 fails") << 503 << true;
    }

    void checkWithoutRelease()
    {
        QFETCH(int, status);
        QFETCH(bool, fails);
        UpdateChecker checker(*m_prefs, environment());
        serveRelease(R"({"detail":"x"})", status);
        // Noted in a flag and compared after the try block, so a row that should fail but returns
        // normally is caught as well.
        bool failed = false;
        try {
            QVERIFY(!test::runTask(checker.checkForUpdate()));
        } catch (const std::exception &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        // The time is written only when the request returned.
        QCOMPARE(m_prefs->contains(kUpdateLastCheckKey), !fails);
    }

    void openDownload_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("platformOpens");
        QTest::addColumn<bool>("handedOn");
        QTest::addColumn<bool>("opened");
        // The last two flags are separate results: whether the link reached openUrl, and what the
        // caller was told. Only https links are expected to get that far.
        QTest::newRow("https") << u"https://example.com/v.tar.gz"_s << true << true << true;
        // The one row where they differ: the link is handed on, but the browser's refusal makes
        // the call return false.
        QTest::newRow("https, browser fails") << u"https://example.com/v"_s << false << true << false;
        QTest::newRow("plain http") << u"http://example.com/v"_s << true << false << false;
        QTest::newRow("file") << u"file:///tmp/v"_s << true << false << false;
        QTest::newRow("empty") << QString() << true << false << false;
        QTest::newRow("unparsable") << u"https://exa mple.com/%zz"_s << true << false << false;
    }

    void openDownload()
    {
        QFETCH(QString, url);
        QFETCH(bool, platformOpens);
        QFETCH(bool, handedOn);
        QFETCH(bool, opened);
        m_openSucceeds = platformOpens;
        UpdateChecker checker(*m_prefs, environment());
        UpdateInfo info = offer(false);
        info.downloadUrl = url;
        QCOMPARE(checker.openUpdateDownload(info), opened);
        // Counts the recorded links, because a return value of false alone does not show whether
        // the link was held back or refused.
        QCOMPARE(m_opened.size(), handedOn ? 1 : 0);
    }

    void promptLayout_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("title");
        QTest::newRow("optional") << false << u"Update available"_s;
        QTest::newRow("mandatory") << true << u"Update required"_s;
    }

    void promptLayout()
    {
        QFETCH(bool, mandatory);
        QFETCH(QString, title);
        UpdateChecker checker(*m_prefs, environment());
        UpdatePromptDialog dialog(checker, offer(mandatory), u"Fixes"_s);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), title);
        // The offer leaves the latest version empty, so only its build is shown, while the
        // installed side has both: "1.4.1 (50)" against "57".
        QCOMPARE(dialog.findChild<QLabel *>(u"update_version_line"_s)->text(),
                 u"Installed: 1.4.1 (50)  •  Latest: 57"_s);
        QCOMPARE(dialog.findChild<QLabel *>(u"update_notes"_s)->text(), u"Fixes"_s);
        // A mandatory offer is built without the skip and later buttons, so the lookup gives null
        // for them and only the update button is left.
        QCOMPARE(dialog.findChild<QPushButton *>(u"update_skip_button"_s) != nullptr, !mandatory);
        QCOMPARE(dialog.findChild<QPushButton *>(u"update_later_button"_s) != nullptr, !mandatory);
        QVERIFY(dialog.findChild<QPushButton *>(u"update_now_button"_s));
        // Escape and the close button end only an optional offer.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.isVisible(), mandatory);
    }

    void skipClosesAndRemembers()
    {
        UpdateChecker checker(*m_prefs, environment());
        UpdatePromptDialog dialog(checker, offer(false), {});
        dialog.show();
        // Empty notes leave the label out altogether; it is not created blank.
        QVERIFY(!dialog.findChild<QLabel *>(u"update_notes"_s));
        dialog.findChild<QPushButton *>(u"update_skip_button"_s)->click();
        QVERIFY(!dialog.isVisible());
        // The button has to store the offered build, 57, as well as close the dialog; this is the
        // value a later check compares with.
        QCOMPARE(m_prefs->getInt(kUpdateSkippedBuildKey), std::optional<qint64>(57));
    }

    void updateNowFailureShowsMessage()
    {
        QWidget host;
        host.resize(800, 600);
        // The message is expected in the messenger of the host window, which is why the dialog
        // gets that window as its parent.
        Messenger messenger(&host);
        host.show();
        m_openSucceeds = false;
        UpdateChecker checker(*m_prefs, environment());
        UpdatePromptDialog dialog(checker, offer(true), {}, &host);
        dialog.show();
        dialog.findChild<QPushButton *>(u"update_now_button"_s)->click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(messenger.currentText(), u"Unable to open the update page."_s);
        // After a failed open the offer stays up, so the user can try again, and there is no
        // question about quitting because no download was started.
        QVERIFY(dialog.isVisible());
        QVERIFY(!openDialog<QuitBeforeInstallDialog>());
    }

    void updateNowAsksToQuit_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("quits");
        QTest::newRow("quit now") << u"update_quit_now_button"_s << true;
        QTest::newRow("later") << u"update_quit_later_button"_s << false;
    }

    void updateNowAsksToQuit()
    {
        QFETCH(QString, answer);
        QFETCH(bool, quits);
        UpdateChecker checker(*m_prefs, environment());
        UpdatePromptDialog dialog(checker, offer(false), {});
        int quitCalls = 0;
        // Replaces what quitting does with a counter, so that the answer can be checked without
        // ending the test program.
        dialog.setQuitAction([&quitCalls] { ++quitCalls; });
        dialog.show();
        dialog.findChild<QPushButton *>(u"update_now_button"_s)->click();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(u"https://example.com/vantorel-57.tar.gz"_s)});
        QuitBeforeInstallDialog *question = nullptr;
        // The question may appear only after the event loop has run, so it is looked up again on
        // each try. The pointer is tested before isVisible is called on it.
        QTRY_VERIFY((question = dialog.findChild<QuitBeforeInstallDialog *>()) && question->isVisible());
        // The row gives the object name of the button to press, so one body covers both answers.
        question->findChild<QPushButton *>(answer)->click();
        QTRY_COMPARE(quitCalls, quits ? 1 : 0);
        // The offer itself stays until the application quits or the user closes it.
        QVERIFY(dialog.isVisible());
    }

    void rootCheckShowsOffer()
    {
        QWidget host;
        host.show();
        UpdateChecker checker(*m_prefs, environment());
        serveRelease(R"({"build_number":57,"release_notes":{"en":"Faster charts"}})");
        int checked = 0;
        bool done = false;
        // Started without waiting for its end: the check stays suspended while the offer is open,
        // so waiting here would never reach the click that closes it. No stillWanted is given, and
        // the offer is shown all the same.
        auto run = flagWhenDone(runUpdateCheck(checker, &host, {.checked = [&checked] { ++checked; }}), &done);
        UpdatePromptDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<UpdatePromptDialog>()));
        // The callback has already run by the time the offer is visible; it does not wait for the
        // user's answer.
        QCOMPARE(checked, 1);
        QCOMPARE(dialog->findChild<QLabel *>(u"update_notes"_s)->text(), u"Faster charts"_s);
        dialog->findChild<QPushButton *>(u"update_later_button"_s)->click();
        // Choosing later must also let the suspended check finish, not just hide the dialog.
        QTRY_VERIFY(done);
    }

    void rootCheckStaysSilent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<int>("checked");
        // The checked callback marks a request that was answered, not an offer: it runs for 404
        // but not for a server error.
        QTest::newRow("no release") << 404 << true << 1;
        QTest::newRow("server error") << 500 << true << 0;
        // There is a newer build here, and the callback runs, but the offer is dropped because
        // stillWanted says no.
        QTest::newRow("signed out meanwhile") << 200 << false << 1;
    }

    void rootCheckStaysSilent()
    {
        QFETCH(int, status);
        QFETCH(bool, wanted);
        QFETCH(int, checked);
        QWidget host;
        host.show();
        UpdateChecker checker(*m_prefs, environment());
        serveRelease(R"({"build_number":57})", status);
        int checkedCalls = 0;
        // This can be waited for directly, since with no dialog expected there is no click the
        // check has to wait for.
        test::runTask(runUpdateCheck(checker, &host,
                                     {.stillWanted = [wanted] { return wanted; },
                                      .checked = [&checkedCalls] { ++checkedCalls; }}));
        QCOMPARE(checkedCalls, checked);
        QVERIFY(!openDialog<UpdatePromptDialog>());
    }

    void releaseThroughStandin()
    {
        StandinProcess standin;
        QVERIFY2(standin.start(), standin.output().constData());
        // Replaces the allowed address and base URL that init set, so the checker's requests now
        // go to the separate process.
        setAllowedBaseUrls({standin.backendUrl()});
        QVERIFY(setApiBaseUrl(standin.backendUrl()));
        UpdateChecker checker(*m_prefs, environment());
        // Nothing has been published yet, so the first check has to find no release. This shows
        // that the later offer comes from the releases added below.
        QVERIFY(!test::runTask(checker.checkForUpdate()));

        // Returns the status of the control request, so that a refused release is noticed at once
        // and not as a missing offer later.
        const auto publish = [&standin](const QJsonObject &fields) {
            standin.control("POST", u"/control/releases"_s, fields);
            return standin.lastControlStatus();
        };
        // Holds the fields the releases share and no build number; each release copies it and adds
        // or replaces its own.
        const QJsonObject base{{u"platform"_s, u"linux"_s}, {u"distribution_channel"_s, u"website"_s},
                               {u"download_url"_s, u"https://example.com/v"_s}};
        QJsonObject release = base;
        release.insert(u"version_name"_s, u"1.5.0"_s);
        release.insert(u"build_number"_s, 57);
        // Higher than the installed build 50, which is why the offer is expected to be mandatory
        // without a flag saying so.
        release.insert(u"minimum_build_number"_s, 52);
        release.insert(u"release_notes"_s, QJsonObject{{u"en"_s, u"Faster"_s}});
        QCOMPARE(publish(release), 200);
        QJsonObject draft = base;
        // The draft's 60 and the other platform's 70 are both higher than 57, so either would be
        // offered if status or platform were ignored.
        draft.insert(u"build_number"_s, 60);
        draft.insert(u"status"_s, u"DRAFT"_s);
        QCOMPARE(publish(draft), 200);
        QJsonObject otherPlatform = base;
        otherPlatform.insert(u"platform"_s, u"macos"_s);
        otherPlatform.insert(u"build_number"_s, 70);
        QCOMPARE(publish(otherPlatform), 200);

        // The enabled release of this platform and channel, not the draft nor another platform's.
        const auto info = test::runTask(checker.checkForUpdate());
        QVERIFY(info);
        QCOMPARE(info->latestBuild, qint64(57));
        QCOMPARE(info->latestVersion, u"1.5.0"_s);
        QVERIFY(info->mandatory);
        // Only English notes were published, so asking for ms falls back to them.
        QCOMPARE(vantorel::releaseNotesFor(*info, u"ms"_s), u"Faster"_s);
    }
};

QTEST_MAIN(UpdateCheckTest)
#include "test_update_check.moc"
