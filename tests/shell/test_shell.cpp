/*
 * Covers the main window and the registration of platform services, within one application object.
 * The window tests compare geometry, state and visibility before and after a call, and the last
 * one runs the event loop until closing the window ends it. The service tests register the
 * handlers themselves and then go through PlatformChannel as a caller would, so each can also run
 * alone.
 */
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTest>

#include "await.h"
#include "build_config.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "main_window.h"
#include "platform_registration.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class ShellTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rootKeepsTheWindowFrame()
    {
        shell::MainWindow window;
        window.setGeometry(40, 60, 1100, 700);
        // Taken before the root goes in, since the point is that installing it does not resize the
        // window. The root's minimum of 300 by 300 fits easily into 1100 by 700.
        const QRect frame = window.geometry();
        auto *root = new QLabel(u"root"_s);
        root->setMinimumSize(300, 300);
        window.installRoot(root);
        QCOMPARE(window.geometry(), frame);
        QCOMPARE(window.centralWidget(), root);
    }

    // What a second start finds: the window shown in front, its maximised or full-screen state kept.
    void bringToFront_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("minimised") << true << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
        // Only the minimised flag may be cleared: minimised and maximised together must come back
        // as maximised, not as a normal window.
        QTest::newRow("minimised from maximised")
            << true << int(Qt::WindowMinimized | Qt::WindowMaximized) << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << true << int(Qt::WindowFullScreen) << int(Qt::WindowFullScreen);
        // A window that was never shown must become visible as well.
        QTest::newRow("hidden") << false << int(Qt::WindowNoState) << int(Qt::WindowNoState);
    }
    void bringToFront()
    {
        QFETCH(bool, shown);
        QFETCH(int, before);
        QFETCH(int, after);
        shell::MainWindow window;
        window.setWindowState(Qt::WindowStates(before));
        if (shown)
            window.show();
        window.bringToFront();
        QVERIFY(window.isVisible());
        // Whether the window is also active depends on the platform's focus handling, so that flag
        // is masked out before comparing.
        QCOMPARE(int(window.windowState() & ~Qt::WindowActive), after);
    }

    void registersEveryServiceInOrder()
    {
        shell::registerPlatformServices();
        const QStringList order = shell::platformServiceOrder();
        // The count and both ends of the order are fixed here, so adding a service, or moving the
        // first or last one, means changing this test too.
        QCOMPARE(order.size(), 14);
        QCOMPARE(order.first(), platform::kAudioPlayer);
        QCOMPARE(order.last(), platform::kWindowToFront);
        for (const QString &name : order)
            QVERIFY2(PlatformChannel::hasHandler(name), qPrintable(name));
    }

    void unimplementedServiceAnswersClearly()
    {
        shell::registerPlatformServices();
        try {
            // The refusal comes out of the task as an exception, so the QFAIL below is reached
            // only when the call succeeds.
            test::runTask(PlatformChannel(platform::kScreen).invokeMethod(u"getInfo"_s));
            QFAIL("expected a platform failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), u"not_implemented"_s);
        }
    }

    void shareAndPackageInfoAnswerOnLinux()
    {
        shell::registerPlatformServices();
        // No share sheet on this desktop: the caller copies instead.
        QCOMPARE(test::runTask(PlatformChannel(platform::kShare).invokeMethod(u"share"_s)).toString(), u"unavailable"_s);
        const QVariantMap info = test::runTask(PlatformChannel(platform::kPackageInfo).invokeMethod(u"getAll"_s)).toMap();
        // The build constants are UTF-16 text, hence the conversion before comparing with the
        // channel's answer.
        QCOMPARE(info.value(u"version"_s).toString(), QString::fromUtf16(build::kVersion));
        QCOMPARE(info.value(u"buildNumber"_s).toString(), QString::fromUtf16(build::kBuildNumber));
    }

    void storeUpdateHasNoHandler()
    {
        shell::registerPlatformServices();
        // This name is left without a handler even after registration, and a call on it must end
        // in an exception, not wait for an answer.
        QVERIFY(!PlatformChannel::hasHandler(platform::kStoreUpdate));
        QVERIFY_THROWS_EXCEPTION(PlatformException,
                                 test::runTask(PlatformChannel(platform::kStoreUpdate).invokeMethod(u"check"_s)));
    }

    void closingTheOnlyWindowQuits()
    {
        // The rest of the test rests on this application-wide setting: with it off, closing the
        // window would not end the loop.
        QVERIFY(QApplication::quitOnLastWindowClosed());
        shell::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The event loop ends by itself once the window closes; the guard only stops a hung run.
        QTimer::singleShot(50, &window, [&window] { window.close(); });
        QTimer guard;
        guard.setSingleShot(true);
        // Exit code 1 makes the comparison below fail, so a loop ended by the guard cannot pass
        // for an ordinary quit, which returns 0.
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
