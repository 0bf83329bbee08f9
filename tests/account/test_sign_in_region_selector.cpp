/*
 * Drives the region dropdown against a local StandinProcess that offers two regions. The process
 * starts once for the class, while preferences, root view and API address are set up anew for each
 * test. Most tests take a registry from loadedRegistry(), which has finished its asynchronous
 * start, build a selector on it and read the dropdown. Language, messages and the API address are
 * shared by the whole program, so cleanup() puts them back.
 */
#include <QComboBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account_flow_helpers.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/navigation/root_view.h"
#include "foundation/root/app_routes.h"
#include "foundation/servers/server_registry.h"
#include "l10n/app_localizations.h"
#include "foundation/widgets/server_region_options.h"
#include "foundation/widgets/server_region_selector.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

// The compact region picker of the sign-in screen over the stand-in's regions.
class SignInRegionSelectorTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at separate test locations, so a run does not touch the user's
        // own settings.
        QStandardPaths::setTestModeEnabled(true);
        installAppRoutes(); // the region-change sentences come from the catalogue
        m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 2});
        // Hands the process output to the failure text. A failure here makes Qt Test skip the test
        // slots.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        // Both region addresses are listed beside the backend because choosing a region moves the
        // API address to one of them.
        setAllowedBaseUrls(QStringList{m_standin->backendUrl()} + m_standin->regionUrls());
        setApiBaseUrl(m_standin->backendUrl());
        m_root = std::make_unique<RootView>();
        m_root->show();
    }

    void cleanup()
    {
        takeMessages();
        m_root.reset();
        resetApiBaseUrlState();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void hiddenWithoutAChoice()
    {
        ServerRegistry registry(*m_preferences, {.production = false, .buildBaseUrl = m_standin->backendUrl()});
        // The selector is a child of m_root yet lives on the stack. That works because it is
        // destroyed at the end of the slot, detaching itself, before cleanup() deletes the root.
        ServerRegionSelector selector(registry, true, std::nullopt, m_root.get());
        // This registry was never initialised and is not in production mode. isVisibleTo() asks
        // about the selector's own state relative to the root, whether or not the window is on
        // screen.
        QVERIFY(!selector.isVisibleTo(m_root.get()));
    }

    void listsTheRegions()
    {
        std::unique_ptr<ServerRegistry> registry = loadedRegistry();
        // Set before the selector is built, so its names come out in Chinese. The item data stays
        // in language-free codes.
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        ServerRegionSelector selector(*registry, true, std::nullopt, m_root.get());
        QVERIFY(selector.isVisibleTo(m_root.get()));
        QVERIFY(selector.findChild<QWidget *>(u"server_region_compact_selector"_s));
        QComboBox *dropdown = selector.dropdown();
        QCOMPARE(dropdown->objectName(), u"server_region_selector"_s);
        // The two regions plus the automatic entry, which comes first.
        QCOMPARE(dropdown->count(), 3);
        QCOMPARE(dropdown->itemText(0), u"自动"_s);
        QCOMPARE(dropdown->itemData(0).toString(), u"automatic"_s);
        QCOMPARE(dropdown->itemData(1).toString(), u"singapore"_s);
        QCOMPARE(dropdown->itemData(2).toString(), u"frankfurt"_s);
        // A latency may or may not have been measured by now, so both forms are accepted: with a
        // value of 12 the text is "法兰克福 · 12ms", without one just "法兰克福".
        for (int i = 1; i < 3; ++i) {
            const QString code = dropdown->itemData(i).toString();
            const RegionLatencies latencies = registry->latencies();
            const QString name = i == 1 ? u"新加坡"_s : u"法兰克福"_s;
            QCOMPARE(dropdown->itemText(i), latencies.contains(code)
                                                ? name + u" · "_s + QString::number(latencies.value(code)) + u"ms"_s
                                                : name);
        }
        QCOMPARE(dropdown->currentIndex(), 0);
    }

    void choosingSwitchesTheServer()
    {
        std::unique_ptr<ServerRegistry> registry = loadedRegistry();
        ServerRegionSelector selector(*registry, true, std::nullopt, m_root.get());
        // runTask() waits for the coroutine to finish, so the message, the preference and the
        // address are read after the switch.
        runTask(selector.choose(u"frankfurt"_s));
        QCOMPARE(takeMessages(), QStringList{u"Server region changed successfully."_s});
        QCOMPARE(registry->preference(), u"frankfurt"_s);
        // Frankfurt is index 1 among the region addresses but index 2 in the dropdown, where the
        // automatic entry takes index 0.
        QCOMPARE(currentApiBaseUrl(), m_standin->regionUrls().at(1));
        QCOMPARE(selector.dropdown()->currentData().toString(), u"frankfurt"_s);

        // The choice already in force changes nothing and says nothing.
        runTask(selector.choose(u"frankfurt"_s));
        QVERIFY(takeMessages().isEmpty());
    }

    void unlistedPreferenceShowsAutomatic()
    {
        // Must be stored before the registry loads. The process offers no such region, so the
        // value shown falls back to automatic.
        m_preferences->setString(u"server_region_preference_v1"_s, u"atlantis"_s);
        std::unique_ptr<ServerRegistry> registry = loadedRegistry();
        QCOMPARE(regionSelectorValue(*registry), u"automatic"_s);
        ServerRegionSelector selector(*registry, true, std::nullopt, m_root.get());
        QCOMPARE(selector.dropdown()->currentData().toString(), u"automatic"_s);
    }

private:
    // Production mode and a completed initServerRegistry() are what set this registry apart from
    // the one in hiddenWithoutAChoice(). The caller owns it and drops it at the end of the slot,
    // before init() replaces the preferences it was given.
    std::unique_ptr<ServerRegistry> loadedRegistry()
    {
        auto registry = std::make_unique<ServerRegistry>(
            *m_preferences, ServerRegistry::Options{.production = true, .buildBaseUrl = m_standin->backendUrl()});
        runTask(registry->initServerRegistry());
        return registry;
    }

    // Members are destroyed in reverse order, so the root and the preferences go before the
    // directory and the process.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<RootView> m_root;
};

QTEST_MAIN(SignInRegionSelectorTest)
#include "test_sign_in_region_selector.moc"
