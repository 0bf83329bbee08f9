/*
 * Runs the desktop notification code against a private dbus-daemon, on which a fake service owns
 * the notification name and records what it is asked to show. The bus starts once and its address
 * goes into the environment before the process-wide DesktopNotifications is first used, so that
 * instance and the locally built ones meet the same fake. A new fake and a new service connection
 * are made for every test and taken down after it. Tests either show something and read the
 * recorded calls, or send ActionInvoked back as the service would and watch the taps count.
 */
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "alerts/alert_coin_opener.h"
#include "alerts/alert_payload.h"
#include "alerts/desktop_notifications.h"
#include "alerts/in_app_notification.h"
#include "alerts/price_alert.h"
#include "alerts/price_alert_notification.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "foundation/navigation/messenger.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/observable.h"
#include "foundation/root/app_root.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/update/update_checker.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The same string is the bus name the fake registers and the interface name of the signal that
// invoke sends.
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;

// One Notify call as the service received it.
struct Shown
{
    QString summary;
    QString body;
    // 0 asks for a new notification; another value names the one to replace.
    uint replacesId = 0;
    QStringList actions;
    QVariantMap hints;
    // The id the client got back, which tests hand to invoke to act as a click on this
    // notification.
    uint answeredId = 0;
};
} // namespace

// The notification service of a desktop, on a private bus: it records what it is asked to show
// and answers with ids of its own.
class FakeNotificationService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Without "body-markup" by default, so a body is expected to arrive unescaped until a test
    // appends it.
    QStringList capabilities{u"actions"_s, u"body"_s};
    // Accepted calls in order of arrival; a refused call leaves no entry.
    QList<Shown> shown;
    // Notify answers with an error, as a service that cannot show anything now does.
    bool refuse = false;

public Q_SLOTS:
    // Exported over D-Bus through ExportAllSlots, so the slot's name and types are the wire
    // contract and cannot be changed freely.
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types and their order form the D-Bus signature a client calls. The unnamed
    // ones are the application name, the icon and the timeout, which no test looks at.
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        if (refuse) {
            // QDBusContext sends this error as the reply to the current call and suppresses the
            // normal one, so the 0 returned next never reaches the client as an id.
            sendErrorReply(QDBusError::Failed, u"cannot show notifications now"_s);
            return 0;
        }
        // A replacement keeps the id it names and a new notification takes the next one: the first
        // gets 501, a repeat that replaces 501 is answered 501 again, and the next new one gets
        // 502.
        const uint id = replacesId != 0 ? replacesId : m_nextId++;
        shown.append({summary, body, replacesId, actions, hints, id});
        return id;
    }

private:
    uint m_nextId = 501;
};

class DesktopNotificationsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // --nofork keeps the daemon a direct child, so kill() in cleanupTestCase ends it, and
        // --print-address=1 writes its address to the standard output read below.
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY2(m_daemon.waitForStarted(10000), "dbus-daemon does not start");
        // The process being started does not mean the address is printed yet, so this waits for a
        // whole line.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // The process-wide holder reaches the session bus: this private one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }

    void cleanupTestCase()
    {
        m_daemon.kill();
        // Waits for the process to end before the QProcess member is destroyed.
        m_daemon.waitForFinished(5000);
    }

    void init()
    {
        m_fake = std::make_unique<FakeNotificationService>();
        m_serviceBus = connectAs(u"service"_s);
        QVERIFY(m_serviceBus);
        // The object goes on the bus before the name is claimed, so a client that finds the name
        // also finds something to answer at the path.
        QVERIFY(m_serviceBus->registerObject(kPath, m_fake.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_serviceBus->registerService(kService));
    }

    void cleanup()
    {
        if (m_serviceBus) {
            m_serviceBus->unregisterService(kService);
            m_serviceBus->unregisterObject(kPath);
        }
        // QDBusConnection is a handle to a shared connection that closes when its last reference
        // goes. This copy is dropped before the names below are disconnected, and the fake is
        // destroyed only after it has left the bus.
        m_serviceBus.reset();
        for (const QString &name : std::exchange(m_connections, {}))
            QDBusConnection::disconnectFromBus(name);
        m_fake.reset();
    }

    // The root's notification of a firing, in the user's language, without a sound of its own.
    void firingInTheUsersLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // alertOf gives direction DOWN, hence "has fallen to". The target 2500 and the price
        // 2499.5 are both expected with two decimals.
        QTest::newRow("english") << int(AppLanguage::English) << u"ETH/USDT price alert"_s
                                 << u"ETH/USDT has fallen to 2500.00 (now 2499.50)"_s;
        QTest::newRow("malay") << int(AppLanguage::Malay) << u"Makluman harga ETH/USDT"_s
                               << u"ETH/USDT telah turun ke 2500.00 (kini 2499.50)"_s;
    }
    void firingInTheUsersLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, body);
        AppLocalizations::setCurrent(AppLanguage(language));
        // Each language has its own firing count, so the key checked at the end cannot belong to a
        // notice left by the previous row.
        const qint64 count = 10 + language;
        showPriceAlertNotification(alertOf(77, u"ETH"_s, u"2500"_s), 2499.5, count);
        // English is restored before the result is awaited, so the text has to be made during the
        // call itself and a failing check below cannot leave another language set.
        AppLocalizations::setCurrent(AppLanguage::English);

        QTRY_COMPARE(m_fake->shown.size(), 1);
        const Shown &shown = m_fake->shown.first();
        QCOMPARE(shown.summary, title);
        QCOMPARE(shown.body, body);
        QCOMPARE(shown.hints.value(u"suppress-sound"_s), QVariant(true));
        // "default" is the action a service invokes when the notification itself is clicked.
        QVERIFY(shown.actions.contains(u"default"_s));
        QCOMPARE(PriceAlertService::instance().recentNotices().value().first().key(),
                 alertFiringKey(77, count));
    }

    // The third argument identifies the firing. The two calls for 5:1 are answered with 501, the
    // second naming 501 as the one it replaces; 5:2 is another firing of the same alert and starts
    // again from 0.
    void repeatReplacesTheFirst()
    {
        DesktopNotifications notifications(connectAs(u"client"_s).value());
        test::runTask(notifications.show(u"t"_s, u"first"_s, u"price-alert:5:1"_s, u"p"_s));
        test::runTask(notifications.show(u"t"_s, u"again"_s, u"price-alert:5:1"_s, u"p"_s));
        test::runTask(notifications.show(u"t"_s, u"next firing"_s, u"price-alert:5:2"_s, u"p"_s));
        QCOMPARE(m_fake->shown.size(), 3);
        QCOMPARE(m_fake->shown.at(0).replacesId, 0u);
        QCOMPARE(m_fake->shown.at(1).replacesId, m_fake->shown.at(0).answeredId);
        QCOMPARE(m_fake->shown.at(2).replacesId, 0u);
    }

    // A body is plain text: where the service reads markup, it is escaped.
    void bodyEscapedOnlyForMarkup_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain service") << false << u"<b>A & B</b>"_s;
        QTest::newRow("markup service") << true << u"&lt;b&gt;A &amp; B&lt;/b&gt;"_s;
    }
    void bodyEscapedOnlyForMarkup()
    {
        QFETCH(bool, markup);
        QFETCH(QString, sent);
        // Added before the client exists, so it is in place whenever the client asks for the
        // capabilities.
        if (markup)
            m_fake->capabilities.append(u"body-markup"_s);
        DesktopNotifications notifications(connectAs(u"client"_s).value());
        test::runTask(notifications.show(u"<i>title</i>"_s, u"<b>A & B</b>"_s, u"price-alert:1:1"_s, u"p"_s));
        QCOMPARE(m_fake->shown.size(), 1);
        QCOMPARE(m_fake->shown.first().body, sent);
        // The title keeps its angle brackets in both rows, because only the body is read as
        // markup.
        QCOMPARE(m_fake->shown.first().summary, u"<i>title</i>"_s);
    }

    // A click on one of ours reaches the root's own tap handler, which closes the screens above
    // the first and opens the coin.
    void clickOnOursOpensTheCoin()
    {
        QTemporaryDir dir;
        // Each object here is passed to ones declared after it, and so is destroyed after them.
        PreferencesStore preferences(dir.filePath(u"preferences.json"_s));
        MemorySecureStore secure;
        ServerRegistry registry(preferences, ServerRegistry::Options{.production = false, .buildBaseUrl = {}});
        SessionStore session(secure, preferences);
        LocaleSettings locale(preferences);
        ThemeSettings theme(preferences);
        TextSizeSettings textSize(preferences);
        AppServices services{session, registry, locale, theme, textSize};
        test::runTask(session.signInSession({.token = u"t"_s, .email = u"demo@vantorel.local"_s}));
        RootView root;
        AppRoot appRoot(services, root, nullptr);
        // The root's opening of the coin, without a dashboard behind it: record what it asks for.
        Observable<bool> ready{true};
        QStringList opened;
        AlertCoinOpener::instance().setSeam(&ready, [&opened](QString symbol) -> QCoro::Task<> {
            opened.append(symbol);
            co_return;
        });
        // Two screens above the first, so that the depth of 1 checked at the end proves they were
        // closed.
        root.navigator()->push(new QWidget());
        root.navigator()->push(new QWidget());
        DesktopNotifications &notifications = DesktopNotifications::instance();
        // The instance is shared by the whole process and may carry taps from earlier tests, so
        // the check is on the increase and not on the total.
        const int tapsBefore = notifications.taps().value();
        test::runTask(notifications.show(u"t"_s, u"b"_s, u"price-alert:12:3"_s, alertNotificationPayload(u"12"_s, 3, u"BTC"_s)));
        QCOMPARE(m_fake->shown.size(), 1);

        invoke(*m_serviceBus, m_fake->shown.first().answeredId, u"default"_s);
        QTRY_COMPARE(notifications.taps().value(), tapsBefore + 1);
        QTRY_COMPARE(opened, QStringList{u"BTC"_s});
        QCOMPARE(root.navigator()->depth(), 1);
        // The root's handler has already taken the payload, so nothing is left that could open the
        // coin a second time.
        QVERIFY(!notifications.takePendingPayload());
    }

    // Signals that are not a click on one of ours: another application's notification, another
    // action, or a sender that is not the service.
    void otherSignalsDoNothing_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("ourId");
        QTest::addColumn<QString>("action");
        // Each row differs from a real click in one respect only: the id, the action or the
        // sender.
        QTest::newRow("a foreign id") << u"service"_s << false << u"default"_s;
        QTest::newRow("another action") << u"service"_s << true << u"snooze"_s;
        QTest::newRow("not the service") << u"intruder"_s << true << u"default"_s;
    }
    void otherSignalsDoNothing()
    {
        QFETCH(QString, sender);
        QFETCH(bool, ourId);
        QFETCH(QString, action);
        DesktopNotifications notifications(connectAs(u"client"_s).value());
        test::runTask(notifications.show(u"t"_s, u"b"_s, u"price-alert:12:3"_s, u"price-alert:12:3:BTC"_s));
        QCOMPARE(m_fake->shown.size(), 1);
        // The fake counts up from 501, so 9999 is an id it has not given out here.
        const uint id = ourId ? m_fake->shown.first().answeredId : 9999u;
        // The intruder sends the same path, interface and arguments, but from a connection that
        // does not own the service name.
        const std::optional<QDBusConnection> intruder = sender == u"service" ? std::nullopt : connectAs(sender);
        invoke(intruder ? *intruder : *m_serviceBus, id, action);
        // A click of ours afterwards arrives; the signal before it did nothing.
        invoke(*m_serviceBus, m_fake->shown.first().answeredId, u"default"_s);
        QTRY_COMPARE(notifications.taps().value(), 1);
        // The intruder's signal travels on another connection and may arrive after the service's,
        // so a late second tap gets time to appear before the count is read again.
        QTest::qWait(50);
        QCOMPARE(notifications.taps().value(), 1);
    }

    // Without a service nothing is shown and the failure is logged; the next call asks again.
    void unavailableServiceIsAskedAgain()
    {
        // Only the name is given up. The object stays registered, so claiming the name again below
        // brings the service back.
        m_serviceBus->unregisterService(kService);
        DesktopNotifications notifications(connectAs(u"client"_s).value());
        test::LogCapture log;
        QVERIFY(!test::runTask(notifications.ensureNotificationsReady()));
        QCOMPARE(log.lines.filter(u"Desktop notifications unavailable: "_s).size(), 1);
        QVERIFY(m_serviceBus->registerService(kService));
        // show is called without asking for readiness first, so it has to find the returned
        // service by itself.
        test::runTask(notifications.show(u"t"_s, u"b"_s, u"price-alert:1:1"_s, u"p"_s));
        QVERIFY(notifications.notificationsReady());
        QCOMPARE(m_fake->shown.size(), 1);
    }

    // A firing that no desktop service shows appears in the window's message bar, with the
    // notification's title and body; one that a service shows does not.
    void firingWithoutAServiceShowsTheMessageBar_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("no service on the bus") << u"none"_s;
        QTest::newRow("the service refuses to show it") << u"refusing"_s;
        QTest::newRow("the service answers") << u"answering"_s;
    }
    void firingWithoutAServiceShowsTheMessageBar()
    {
        QFETCH(QString, service);
        if (service == u"none")
            m_serviceBus->unregisterService(kService);
        // With "refusing" the name is owned but Notify answers with an error; with "none" nobody
        // owns it. Both must end in the message bar.
        m_fake->refuse = service == u"refusing";
        QWidget window;
        window.resize(800, 600);
        Messenger bar(&window);
        // As the root installs it.
        DesktopNotifications::instance().setInAppFallback(showInAppNotification);
        const PriceAlert alert = alertOf(78, u"SOL"_s, u"150"_s);
        const std::optional<PriceAlertNotificationText> text
            = priceAlertNotificationText(AppLocalizations::current(), alert, 149.25);
        QVERIFY(text);
        test::LogCapture log;
        showPriceAlertNotification(alert, 149.25, 1);
        if (service == u"answering") {
            QTRY_COMPARE(m_fake->shown.size(), 1);
            // Leaves time for a message bar that would wrongly follow a successful reply.
            QTest::qWait(20);
            QVERIFY(!bar.isShowingMessage());
        } else {
            QTRY_VERIFY(bar.isShowingMessage());
            QCOMPARE(bar.currentText(), text->title + u'\n' + text->body);
            QCOMPARE(log.lines.filter(u"Desktop notifications unavailable: "_s).size(), 1);
        }
        // Takes the fallback off the shared instance again, so it does not reach later tests.
        DesktopNotifications::instance().setInAppFallback({});
        // The firing is kept among the recent notices in all three cases, whether or not the
        // desktop showed it.
        QCOMPARE(PriceAlertService::instance().recentNotices().value().first().key(), alertFiringKey(78, 1));
    }

private:
    static PriceAlert alertOf(qint64 id, const QString &symbol, const QString &target)
    {
        return PriceAlert::fromJson(QJsonObject{{u"id"_s, id},
                                                {u"symbol"_s, symbol},
                                                {u"direction"_s, u"DOWN"_s},
                                                {u"target_price"_s, target}});
    }

    std::optional<QDBusConnection> connectAs(const QString &role)
    {
        // Qt hands back the existing connection when a name is reused, so names must differ. The
        // first call of a run gives "service0-1" and a client after it "client1-2"; the next test
        // begins with "service0-3", since the counter is not reset.
        const QString name = role + QString::number(m_connections.size()) + u'-' + QString::number(++m_counter);
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
        // Recorded before the connection is checked, so cleanup also drops one that failed.
        m_connections.append(name);
        if (!bus.isConnected())
            return std::nullopt;
        return bus;
    }

    static void invoke(const QDBusConnection &bus, uint id, const QString &action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, u"ActionInvoked"_s);
        // The id must stay a uint and the action a string, because the types streamed here make up
        // the signal's signature.
        signal << id << action;
        // A failure here marks the test as failed but returns only from this helper; the calling
        // test runs on.
        QVERIFY(bus.send(signal));
    }

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<FakeNotificationService> m_fake;
    std::optional<QDBusConnection> m_serviceBus;
    QStringList m_connections;
    int m_counter = 0;
};

QTEST_MAIN(DesktopNotificationsTest)
#include "test_desktop_notifications.moc"
