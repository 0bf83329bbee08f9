#include <memory>

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_shortcut_sync.h"
#include "chart/my_chart_preferences.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/settings/preferences_store.h"
#include "log_capture.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
const QString kScope = u"_demo@vantorel.local"_s;
const QString kPath = u"/users/me/ui-preferences/price_action.indicator_shortcuts"_s;

QSet<QString> ids(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

// One device: its own preferences file and a chart selection on it, signed in to the account.
struct Device
{
    // The order of these members matters: the store takes its path from dir, and the selection
    // points to the store, so it is declared last and destroyed first.
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath(u"preferences.json"_s)};
    QString token;
    // What the selection sees as its token; empty means signed out. The account's real token waits
    // in the field above.
    QString live;
    std::unique_ptr<IndicatorSelection> selection;

    explicit Device(QString accountToken) : token(std::move(accountToken)) {}

    // A chart screen starting: the load, then the account pull, awaited here.
    void start()
    {
        IndicatorSelection::Inputs in;
        in.store = &store;
        in.scope = kScope;
        // The callback holds this device's address and is asked again at each use, so the device
        // must not move while its selection lives.
        in.token = [this] { return live; };
        // A second start() makes a new selection over the same store, like an app that is started
        // again.
        selection = std::make_unique<IndicatorSelection>(std::move(in));
        // Without a token the load cannot reach the account, so the first exchange is the pull
        // awaited below.
        live.clear();
        selection->loadMyChartPreferences();
        live = token;
        test::runTask(selection->pullIndicatorShortcuts());
    }

    QStringList stored() const { return store.getStringList(u"dashboard_price_candles_shortcuts"_s + kScope).value_or(QStringList()); }
    bool unsynced() { return shortcutsUnsynced(store, kScope); }
};
} // namespace

// Pinned shortcuts between two devices of one account, through the stand-in backend.
class TestIndicatorShortcutSync final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        m_token = m_standin.mintToken(kUser);
        QVERIFY(!m_token.isEmpty());
    }

    void cleanupTestCase() { resetApiBaseUrlState(); }

    void init()
    {
        // Runs before each test function.
        m_standin.resetControls();
        // Nothing on the account yet.
        test::runTask(ApiClient().saveUiPreference(kIndicatorShortcutsPreference.toString(), QJsonValue(), m_token));
    }

    void pinsFollowTheAccountInCatalogueOrder()
    {
        Device first(m_token);
        first.start();
        // the first run's shortcuts went to the empty account
        QCOMPARE(account(), (QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s}));
        first.selection->toggleIndicatorShortcut(u"kdj"_s);
        first.selection->toggleIndicatorShortcut(u"sar"_s);
        // The pushes run in the background; the unsynced mark goes away once the account has the
        // pins.
        QTRY_VERIFY(!first.unsynced());
        // kdj was pinned before sar, but the account gets catalogue order: sar right behind boll,
        // kdj behind rsi.
        const QStringList expected{u"ma"_s, u"ema"_s, u"boll"_s, u"sar"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"kdj"_s};
        QTRY_COMPARE(account(), expected);

        Device second(m_token);
        // This device's own first run pins six; the pull must replace them with the account's
        // eight.
        second.start();
        QCOMPARE(second.selection->indicatorShortcuts(), std::optional(ids(expected)));
        // the device keeps them sorted
        QCOMPARE(second.stored(),
                 (QStringList{u"boll"_s, u"ema"_s, u"kdj"_s, u"ma"_s, u"macd"_s, u"rsi"_s, u"sar"_s, u"volume"_s}));
        QVERIFY(!second.unsynced());
    }

    void aLocalEditDuringThePullWins()
    {
        // The account differs from the device's six first-run pins, so a pull that won would leave
        // ma alone.
        test::runTask(ApiClient().saveUiPreference(kIndicatorShortcutsPreference.toString(),
                                                   QJsonArray{u"ma"_s}, m_token));
        Device device(m_token);
        IndicatorSelection::Inputs in;
        in.store = &device.store;
        in.scope = kScope;
        in.token = [&device] { return device.live; };
        device.selection = std::make_unique<IndicatorSelection>(std::move(in));
        device.selection->loadMyChartPreferences();
        device.live = m_token;
        // A QCoro task starts at once and runs to its first wait, so the edit below falls into the
        // open request.
        QCoro::Task<> pull = device.selection->pullIndicatorShortcuts();
        // signed out for the edit, so that only the pull talks to the account
        device.live.clear();
        device.selection->toggleIndicatorShortcut(u"dc"_s);
        test::runTask(std::move(pull));
        const QSet<QString> local =
            ids({u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"dc"_s});
        QCOMPARE(device.selection->indicatorShortcuts(), std::optional(local));
        QCOMPARE(ids(device.stored()), local);
        // The account is unchanged: the local pins were not sent either.
        QCOMPARE(account(), QStringList{u"ma"_s});
    }

    void aRefusedPushIsSentAtTheNextStart()
    {
        Device device(m_token);
        device.start();
        test::LogCapture log;
        // The fault counts for one request, so the push after the next start can succeed.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kPath}, {u"status"_s, 500}, {u"body"_s, u"{\"detail\":\"down\"}"_s}, {u"count"_s, 1}});
        device.selection->toggleIndicatorShortcut(u"obv"_s);
        // Waiting for the log line makes sure the push has used up the fault; otherwise the
        // account read below could run into it.
        QTRY_VERIFY(log.lines.join(u'\n').contains(u"Do Vuvovs shortcuts not saved: "_s));
        QVERIFY(device.unsynced());
        QVERIFY(!account().contains(u"obv"_s));

        // Taken after account(), which makes a GET itself, and compared before account() is called
        // again.
        const int reads = m_standin.requestCount(kPath, "GET");
        device.start();
        // the next start pushes the local set instead of pulling
        QCOMPARE(m_standin.requestCount(kPath, "GET"), reads);
        QVERIFY(!device.unsynced());
        QCOMPARE(account(), (QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"obv"_s}));
    }

private:
    // Reads the pins in the order the account holds them. Each call is one more GET on the counted
    // path.
    QStringList account()
    {
        const QJsonValue value = test::runTask(fetchIndicatorShortcuts(ApiClient(), m_token));
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }

    test::StandinProcess m_standin;
    QString m_token;
};

QTEST_GUILESS_MAIN(TestIndicatorShortcutSync)
#include "test_indicator_shortcut_sync.moc"
