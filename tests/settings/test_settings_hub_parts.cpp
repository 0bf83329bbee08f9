#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include "account_flow_helpers.h"
#include "await.h"
#include "build_config.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/update/update_info.h"
#include "foundation/values/external_link_opener.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"
#include "settings/app_rating_store.h"
#include "settings/colour_preference_screen.h"
#include "settings/package_version.h"
#include "settings/rising_color_sample.h"
#include "settings_hub_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::SettingsHubFixture;

namespace {
// Paints nothing; remembers the rising colour it read at its last style change, as a panel
// with a cached image would.
class ColourProbe final : public QWidget
{
public:
    // Scope asks for the colours that apply at the widget's place in the tree; ProcessWide builds
    // MarketColors with no widget at all.
    enum class Source { Scope, ProcessWide };
    ColourProbe(Source source, QWidget *parent)
        : QWidget(parent)
        , m_source(source)
    {
        // Read once here so the probe has a value before any style change. The parent is already
        // set by then, which a scope lookup needs.
        read();
    }
    QColor rising() const { return m_rising; }

protected:
    // Reads again on a style change and at no other time, so an outdated rising() shows that the
    // rebuild did not reach this widget.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            read();
    }

private:
    // Both sample colours are passed in and the choice picks one, so the result is exactly
    // kSampleGreen or kSampleRed and can be compared directly.
    void read()
    {
        const MarketColors colors = m_source == Source::Scope ? marketColorsOf(this) : MarketColors();
        m_rising = colors.risingColor(kSampleGreen, kSampleRed);
    }
    Source m_source;
    QColor m_rising;
};
} // namespace

// The hub's pieces that need no backend: versions, the store review page and the colour choice.
class TestSettingsHubParts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void cleanup()
    {
        test::takeMessages();
        AppLocalizations::setCurrent(AppLanguage::English);
        // The handlers set by the tests hold references to local variables, so they must not stay
        // registered once the test function has returned.
        PlatformChannel::setHandler(platform::kShare, {});
        PlatformChannel::setHandler(platform::kPackageInfo, {});
        // A version that was read successfully is kept for the process. Without this, the row with
        // the failing service would still show the 3.1.0 of the row before it.
        forgetInstalledPackageVersion();
        // The choice is shared by the process and also stored, and theSamplesShowTheirOwnOption()
        // expects to find green.
        RisingColorSettings::instance().setRisingColor(RisingColor::Green);
    }

    void versionTexts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("label");
        // The two texts part here: the subtitle gives "1.2.0 (0)", the label just "1.2.0".
        QTest::newRow("build 0 is still shown") << u"1.2.0"_s << u"0"_s << u"1.2.0 (0)"_s << u"1.2.0"_s;
        // An empty build converts to the number 0, so the label treats it exactly like build 0;
        // the subtitle works on the text and can tell them apart.
        QTest::newRow("no build number") << u"1.2.0"_s << QString() << u"1.2.0"_s << u"1.2.0"_s;
        QTest::newRow("a build") << u"1.2.0"_s << u"41"_s << u"1.2.0 (41)"_s << u"1.2.0 (41)"_s;
    }
    void versionTexts()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, subtitle);
        QFETCH(QString, label);
        QCOMPARE(installedVersionText({.version = version, .buildNumber = build}), subtitle);
        // The offer's label drops build numbers below 1, the entry's subtitle only an empty one.
        QCOMPARE(versionLabel(version, build.toLongLong()), label);
    }

    void versionSubtitleFromThePackageInfo_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("build 0") << true << u"Installed version: 3.1.0 (0)"_s;
        QTest::newRow("service fails") << false << QString();
    }
    void versionSubtitleFromThePackageInfo()
    {
        QFETCH(bool, answers);
        QFETCH(QString, subtitle);
        int calls = 0;
        // Counts the calls and answers as a coroutine. An exception thrown inside reaches the
        // caller when it awaits the result, just as a failing service would.
        PlatformChannel::setHandler(platform::kPackageInfo,
                                    [answers, &calls](QString method, QVariantMap) -> QCoro::Task<QVariant> {
                                        ++calls;
                                        if (!answers || method != u"getAll")
                                            throw PlatformException(u"unavailable"_s, u"no package"_s);
                                        co_return QVariantMap{{u"version"_s, u"3.1.0"_s}, {u"buildNumber"_s, u"0"_s}};
                                    });
        // Each round builds a new hub, so an answer the second one has without a call can only
        // come from what the process kept.
        for (int round = 0; round < 2; ++round) {
            SettingsHubFixture hub(u"https://127.0.0.1:9"_s);
            hub.show(800);
            QTRY_COMPARE(hub.screen->versionText(), answers ? u"3.1.0 (0)"_s : QString());
            // A label that is missing or hidden counts as an empty text, so the failing row does
            // not depend on which of the two the hub uses.
            QLabel *shown = hub.row(u"settings_check_for_updates"_s)->subtitleLabel();
            QCOMPARE(shown && shown->isVisibleTo(hub.screen) ? shown->text() : QString(), subtitle);
        }
        // A good answer is kept for the process; a failure is asked again.
        QCOMPARE(calls, answers ? 1 : 2);
    }

    void reviewPage_data()
    {
        QTest::addColumn<QList<int>>("answers"); // per link: 1 opens, 0 fails, -1 throws
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("tried");
        QTest::newRow("the store's app opens") << QList<int>{1, 1} << true << 1;
        QTest::newRow("only the web page opens") << QList<int>{0, 1} << true << 2;
        QTest::newRow("the app link throws") << QList<int>{-1, 1} << true << 2;
        QTest::newRow("nothing opens") << QList<int>{0, 0} << false << 2;
    }
    void reviewPage()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, opened);
        QFETCH(int, tried);
        QList<QUrl> asked;
        // The number of links asked so far picks the answer, so the first link gets the first
        // entry. It is read before the link is recorded; the other way round, each link would get
        // its neighbour's answer.
        const StoreReviewLauncher launcher(AppRatingStore::GooglePlay, [&](const QUrl &url) {
            const int answer = answers.at(asked.size());
            asked.append(url);
            // An opener that throws must count as one that failed, so the launcher goes on to the
            // web page instead of passing the exception on.
            if (answer < 0)
                throw std::runtime_error("no handler");
            return answer == 1;
        });
        QCOMPARE(launcher.openReviewPage(), opened);
        // Also shows that a link that opened ends the search: with {1, 1} the second one is never
        // asked.
        QCOMPARE(asked.size(), tried);
        // The store app's own link has to come first, and the web page is the fallback.
        QCOMPARE(asked.first().scheme(), u"market"_s);
        if (tried == 2)
            QCOMPARE(asked.at(1).scheme(), u"https"_s);
    }

    void noStoreNoRating()
    {
        QCOMPARE(ratingStoreForChannel(u"website"_s), std::nullopt);
        QCOMPARE(ratingStoreForChannel(u"app_store"_s), std::nullopt);
        int calls = 0;
        // This opener would report success if it were called, so the false result and the count of
        // zero together show that no link was tried.
        const StoreReviewLauncher launcher(std::nullopt, [&calls](const QUrl &) { return ++calls > 0; });
        QVERIFY(!launcher.openReviewPage());
        QCOMPARE(calls, 0);
        SettingsHubFixture hub(u"https://127.0.0.1:9"_s);
        hub.show(800);
        // Without a store the rating row is left out, not shown disabled; the row for sharing the
        // website stays.
        QVERIFY(!hub.row(u"settings_rate_us"_s));
        QVERIFY(hub.row(u"settings_share_website"_s));
    }

    void websitePagesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("copied");
        QTest::newRow("en") << u"en"_s << QString() << u"Website link copied."_s;
        QTest::newRow("ms") << u"ms"_s << u"/ms"_s << u"Pautan laman web disalin."_s;
        QTest::newRow("zh") << u"zh"_s << u"/zh"_s << u"已复制网站链接。"_s;
        // The language tag has an underscore but the address uses a hyphen: zh_Hant becomes
        // /zh-Hant. English has no prefix.
        QTest::newRow("zh_Hant") << u"zh_Hant"_s << u"/zh-Hant"_s << u"已複製網站連結。"_s;
    }
    void websitePagesFollowTheLanguage()
    {
        QFETCH(QString, tag);
        QFETCH(QString, prefix);
        QFETCH(QString, copied);
        SettingsHubFixture hub(u"https://127.0.0.1:9"_s);
        SettingsScreen *screen = hub.show(800);
        // The language is changed with the hub already open, so the links must follow the current
        // language and not the one the screen was built in.
        hub.app->locale.setLocaleTag(tag);
        QList<QUrl> opened;
        // Records each link and reports success, so no browser opens and no failure message
        // appears.
        screen->setLinkOpener(ExternalLinkOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        }));
        // Rows are looked up one by one after the language change, and the order of the clicks is
        // the order expected in the list below.
        for (const QString &key : {u"settings_privacy_policy"_s, u"settings_terms_of_service"_s,
                                   u"settings_account_deletion"_s})
            hub.row(key)->click();
        const QString site = QString::fromUtf16(build::kWebsiteUrl);
        // For Malay the first link is the site followed by /ms/privacy-policy/. The list stands in
        // brackets because the macro would otherwise split it at its commas.
        QCOMPARE(opened, (QList<QUrl>{QUrl(site + prefix + u"/privacy-policy/"_s),
                                      QUrl(site + prefix + u"/software-license-agreement-and-risk-disclosure/"_s),
                                      QUrl(site + prefix + u"/account-deletion/"_s)}));
        QVERIFY(test::takeMessages().isEmpty());

        // The desktop shell has no share sheet: Share copies the site root of the same language.
        QGuiApplication::clipboard()->setText(u"before"_s);
        hub.row(u"settings_share_website"_s)->click();
        // The text "before" was put on the clipboard first, so a link left there by an earlier row
        // cannot satisfy this check.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), site + prefix + u"/"_s);
        QCOMPARE(test::takeMessages(), QStringList{copied});
    }

    void shareSheetOutcomes_data()
    {
        QTest::addColumn<QString>("answer"); // what the share channel answers; "throw" fails
        QTest::addColumn<bool>("copied");
        QTest::newRow("success") << u"success"_s << false;
        // Closing the sheet is the user's own decision, so nothing is copied; copying is for a
        // sheet that could not be shown.
        QTest::newRow("dismissed") << u"dismissed"_s << false;
        QTest::newRow("unavailable") << u"unavailable"_s << true;
        QTest::newRow("failing channel") << u"throw"_s << true;
    }
    void shareSheetOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, copied);
        QVariantMap asked;
        PlatformChannel::setHandler(platform::kShare,
                                    [answer, &asked](QString, QVariantMap arguments) -> QCoro::Task<QVariant> {
                                        // Stored before the handler can throw, so the wait below
                                        // also ends in the row with the failing channel.
                                        asked = arguments;
                                        if (answer == u"throw")
                                            throw PlatformException(u"error"_s, u"no sheet"_s);
                                        co_return answer;
                                    });
        SettingsHubFixture hub(u"https://127.0.0.1:9"_s);
        hub.show(800);
        QGuiApplication::clipboard()->setText(u"before"_s);
        hub.row(u"settings_share_website"_s)->click();
        QTRY_VERIFY(!asked.isEmpty());
        const QString site = QString::fromUtf16(build::kWebsiteUrl) + u"/"_s;
        // The shared text ends with the root of the English site, and the same address is what the
        // fallback copies.
        QCOMPARE(asked.value(u"text"_s).toString(), u"Explore market trends with Vantorel: "_s + site);
        QCOMPARE(asked.value(u"title"_s).toString(), u"Vantorel"_s);
        // The entry is laid out, so the sheet is anchored to its box in the window.
        QVERIFY(asked.value(u"origin"_s).toMap().value(u"width"_s).toInt() > 0);
        // One turn of the event loop lets the answer be dealt with. Rows where nothing is copied
        // have no change to wait for.
        QTest::qWait(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied ? site : u"before"_s);
        QCOMPARE(test::takeMessages(), copied ? QStringList{u"Website link copied."_s} : QStringList());
    }

    void rateUsWithAStoreThatDoesNotOpen()
    {
        SettingsHubFixture hub(u"https://127.0.0.1:9"_s);
        SettingsScreen *screen = hub.show(800);
        int tried = 0;
        // Setting a launcher with a store makes the rating row appear, which the hub does not show
        // otherwise. Both of its links are refused.
        screen->setReviewLauncher(StoreReviewLauncher(AppRatingStore::GooglePlay, [&tried](const QUrl &) {
            ++tried;
            return false;
        }));
        SettingsHubRow *rate = hub.row(u"settings_rate_us"_s);
        QVERIFY(rate);
        QCOMPARE(rate->subtitleLabel()->text(), u"Rate and review Vantorel on Google Play."_s);
        rate->click();
        // The app link and then the web page have been tried by the time the click returns.
        QCOMPARE(tried, 2);
        QTRY_VERIFY(!screen->isOpeningStore());
        QCOMPARE(test::takeMessages(), QStringList{u"Unable to open the store review page. Please try again."_s});
        // After a failure the row must be usable again, since the message asks the user to try
        // once more.
        QVERIFY(hub.row(u"settings_rate_us"_s)->isEnabled());
    }

    void choosingRedTurnsRisesRed()
    {
        RisingColorSettings &settings = RisingColorSettings::instance();
        RootView root;
        root.resize(700, 700);
        // The scope has to be on the root before the screen is pushed, because without one the
        // colour rows ignore clicks.
        setRisingColorScope(&root, &settings);
        // What the root does on a change of the choice.
        QObject::connect(&settings, &RisingColorSettings::changed, &root, [&root] { rebuildAllElements(&root); });
        root.show();
        auto *screen = new ColourPreferenceScreen();
        root.navigator()->push(screen);
        QTest::qWait(0);
        // Both probes hang below the scoped root, while the stray one sits in a window of its own
        // with no scope.
        auto *scoped = new ColourProbe(ColourProbe::Source::Scope, screen);
        auto *unscoped = new ColourProbe(ColourProbe::Source::ProcessWide, screen);
        QWidget outside;
        auto *stray = new ColourProbe(ColourProbe::Source::Scope, &outside);
        // Green is in force at the start, so the click on red below is a real change.
        QVERIFY(mark(screen, u"green"_s)->isChecked());

        screen->findChild<SettingsHubRow *>(u"color_preference_red"_s)->click();
        QCOMPARE(settings.choice(), RisingColor::Red);
        // No waiting here: the changed signal must rebuild the tree, and the probes with it,
        // before the click returns.
        QCOMPARE(scoped->rising(), kSampleRed);
        QCOMPARE(unscoped->rising(), kSampleRed);
        // The two colours swap as a pair: when rises turn red, falls turn green.
        QCOMPARE(marketColorsOf(screen).fallingColor(kSampleGreen, kSampleRed), kSampleGreen);
        // Waited for, and tested for null first, because mark() finds nothing while no visible
        // mark exists.
        QTRY_VERIFY(mark(screen, u"red"_s) && mark(screen, u"red"_s)->isChecked());
        QVERIFY(!mark(screen, u"green"_s)->isChecked());
        // The choice is also written to the store under its name, so it is there for the next
        // start.
        QCOMPARE(PreferencesStore::shared().getString(u"rising_color"_s), std::optional(u"red"_s));
        // Outside any scope the colours stay green up, whatever the choice.
        rebuildAllElements(&outside);
        QCOMPARE(stray->rising(), kSampleGreen);
        QCOMPARE(marketColorsOf(&outside).risingColor(kSampleGreen, kSampleRed), kSampleGreen);
    }

    // Each sample shows the option it describes, not the one in force: the red sample has a red
    // rise although green is chosen.
    void theSamplesShowTheirOwnOption_data()
    {
        QTest::addColumn<RisingColor>("option");
        QTest::addColumn<QColor>("up");
        QTest::newRow("green") << RisingColor::Green << kSampleGreen;
        QTest::newRow("red") << RisingColor::Red << kSampleRed;
    }
    void theSamplesShowTheirOwnOption()
    {
        QFETCH(RisingColor, option);
        QFETCH(QColor, up);
        ColourPreferenceScreen screen;
        const QString name = risingColorName(option);
        auto *swatch = screen.findChild<QLabel *>(u"color_preference_"_s + name + u"_up_sample_swatch"_s);
        QVERIFY(swatch);
        // The swatch gets its colour from its style sheet, so the colour's hexadecimal name is
        // looked for there.
        QVERIFY(swatch->styleSheet().contains(up.name()));
        // Outside a scope the rows are shown but cannot be tapped.
        screen.findChild<SettingsHubRow *>(u"color_preference_red"_s)->click();
        QCOMPARE(RisingColorSettings::instance().choice(), RisingColor::Green);
    }

private:
    // Several widgets can carry the same mark name, so only one visible within the screen counts.
    // Gives null if there is none, which callers must expect during a rebuild.
    static QRadioButton *mark(QWidget *screen, const QString &name)
    {
        for (auto *found : screen->findChildren<QRadioButton *>(u"color_preference_"_s + name + u"_mark"_s)) {
            if (found->isVisibleTo(screen))
                return found;
        }
        return nullptr;
    }
};

QTEST_MAIN(TestSettingsHubParts)
#include "test_settings_hub_parts.moc"
