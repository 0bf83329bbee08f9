#include <QAbstractButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QTest>

#include "test_paths.h"
#include "account/profile/active_devices_screen.h"
#include "account/sign_in/account_reset_screen.h"
#include "account/sign_in/registration_screen.h"
#include "account/sign_in/sign_in_screen.h"
#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/navigation/messenger.h"
#include "l10n/app_localizations.h"
#include "tls_fixture_server.h"
#include "visible_texts.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
struct Language
{
    AppLanguage language;
    const char *tag;
};
constexpr Language kLanguages[] = {{AppLanguage::Malay, "ms"},
                                   {AppLanguage::SimplifiedChinese, "zh"},
                                   {AppLanguage::TraditionalChinese, "zh_Hant"}};

// Two sessions with every field the rows show, so that each row has its texts and its button.
const QByteArray kSessions = R"([{"id": 1, "current": true, "device_model": "ThinkPad", "os_name": "Linux",
 "ip_address": "10.0.0.5", "last_seen_at": "2026-01-02T03:04:05Z"},
 {"id": 2, "os_name": "Windows", "browser_name": "Firefox", "last_seen_at": "2026-03-04T05:06:07Z"}])";
} // namespace

Q_DECLARE_METATYPE(ThemeMode)

// A language change while an account screen is shown leaves it reading exactly as the same screen
// opened in that language: no text stays behind in the old one, validation problems included.
class LanguageSwitchTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        QVERIFY(m_sessions.listen());
        m_sessions.reply("/sessions", {.status = 200, .body = kSessions});
    }

    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        takeMessages();
    }

    void switchedScreenReadsAsOpenedInTheLanguage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        for (const QString &screen : {u"sign_in"_s, u"sign_in problem"_s, u"registration problem"_s,
                                      u"reset problem"_s, u"active_devices"_s}) {
            for (const Language &language : kLanguages) {
                QTest::addRow("%s %s", qPrintable(screen), language.tag)
                    << screen << language.language << QString::fromLatin1(language.tag);
            }
        }
    }
    void switchedScreenReadsAsOpenedInTheLanguage()
    {
        QFETCH(QString, screen);
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        const bool devices = screen == u"active_devices"_s;
        AuthFixture fixture(devices ? m_sessions.baseUrl() : m_standin.backendUrl());
        if (devices)
            runTask(fixture.session.signInSession(SessionSignIn{.token = u"canned"_s, .email = u"c@vantorel.local"_s}));

        AppLocalizations::setCurrent(AppLanguage::English);
        fixture.locale.setLocaleTag(u"en"_s);
        QWidget *switched = open(fixture, screen);
        QVERIFY(switched);
        const QStringList english = visibleTexts(switched);
        // As the root does: the language applies before the screens hear of the change.
        AppLocalizations::setCurrent(language);
        fixture.locale.setLocaleTag(tag);
        QWidget *opened = open(fixture, screen);
        QVERIFY(opened);

        const QStringList expected = visibleTexts(opened);
        const QStringList shown = visibleTexts(switched);
        QStringList stale;
        for (const QString &text : shown) {
            if (!expected.contains(text))
                stale.append(u"shown only after the switch: "_s + text);
        }
        for (const QString &text : expected) {
            if (!shown.contains(text))
                stale.append(u"missing after the switch: "_s + text);
        }
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(u'\n')));
        QCOMPARE(shown, expected);
        QVERIFY2(expected != english, "the screen has no text of its own to switch");
    }

    // Several switches in a row, as a user trying the languages would: 中文, then EN, then BM. The
    // screen ends as if opened in Malay; the pictures of each step go to the shots folder.
    void signInAfterChineseEnglishMalay_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::newRow("dark") << ThemeMode::Dark;
        QTest::newRow("light") << ThemeMode::Light;
    }
    void signInAfterChineseEnglishMalay()
    {
        QFETCH(ThemeMode, theme);
        applyTheme(theme);
        AuthFixture fixture(m_standin.backendUrl());
        fixture.root->resize(1000, 760);
        fixture.root->show();
        QWidget *switched = open(fixture, u"sign_in"_s);
        QVERIFY(switched);
        const QString themeName = theme == ThemeMode::Dark ? u"dark"_s : u"light"_s;
        for (const Language &step : {Language{AppLanguage::SimplifiedChinese, "zh"}, Language{AppLanguage::English, "en"},
                                     Language{AppLanguage::Malay, "ms"}}) {
            AppLocalizations::setCurrent(step.language);
            fixture.locale.setLocaleTag(QString::fromLatin1(step.tag));
            QTest::qWait(100);
            QVERIFY(fixture.root->grab().save(vantorel::test::shotsDir() + u"/sign_in_switched_to_"_s
                                              + QString::fromLatin1(step.tag) + u'_' + themeName + u".png"_s));
        }
        QWidget *opened = open(fixture, u"sign_in"_s);
        QVERIFY(opened);
        QCOMPARE(visibleTexts(switched), visibleTexts(opened));
        applyTheme(ThemeMode::Dark);
    }

private:
    // The screen pushed and made ready: its provider buttons or rows loaded, and, for the kinds
    // with "problem", the submit pressed with empty inputs.
    static QWidget *open(AuthFixture &fixture, const QString &kind)
    {
        QWidget *screen = nullptr;
        QString submit;
        if (kind.startsWith(u"sign_in"_s)) {
            screen = new SignInScreen(fixture.services, &fixture.preferences);
            submit = u"login_submit_button"_s;
        } else if (kind.startsWith(u"registration"_s)) {
            screen = new RegistrationScreen(fixture.services);
            submit = u"register_submit_button"_s;
        } else if (kind.startsWith(u"reset"_s)) {
            screen = new AccountResetScreen(fixture.services, QString());
            submit = u"reset_submit_button"_s;
        } else {
            screen = new ActiveDevicesScreen(fixture.services);
        }
        fixture.navigator().push(screen);
        if (kind.startsWith(u"sign_in"_s) || kind.startsWith(u"registration"_s)) {
            // Shown, not only made: a layout shows a new child on the next pass of the event loop.
            if (!QTest::qWaitFor([screen] {
                    const QList<QWidget *> buttons = screen->findChildren<QWidget *>(QRegularExpression(u"^oidc-sign-in:"_s));
                    return !buttons.isEmpty() && buttons.first()->isVisibleTo(screen);
                }))
                return nullptr;
        }
        if (auto *devices = qobject_cast<ActiveDevicesScreen *>(screen)) {
            if (!QTest::qWaitFor([devices] { return !devices->isLoading(); }))
                return nullptr;
        }
        if (kind.endsWith(u"problem"_s)) {
            auto *button = screen->findChild<QAbstractButton *>(submit);
            if (!button)
                return nullptr;
            button->click();
        }
        return screen;
    }

    StandinProcess m_standin;
    TlsFixtureServer m_sessions;
};

QTEST_MAIN(LanguageSwitchTest)
#include "test_language_switch.moc"
