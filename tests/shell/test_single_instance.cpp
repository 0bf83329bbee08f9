/*
 * Checks how a second start finds the running instance and hands it a sign-in callback or a
 * request to come forward. Most tests use SingleInstance directly, with a server name inside a
 * temporary folder, and run the blocking client on another thread while this one serves. One test
 * starts the real program twice in a private environment and watches its socket, standard error
 * and exit code. The remaining ones cover choosing the callback among the arguments and who gets a
 * name that is free, taken or left over.
 */
#include <future>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "single_instance.h"

using namespace Qt::StringLiterals;
using namespace vantorel::shell;

namespace {
// The program's own folders in a temporary one, so that it neither meets a running copy of the
// user's nor touches the user's files, key store or desktop.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir &dir)
{
    // Starts from the real environment, so that things like the library search path still reach
    // the program, and then replaces what leads to the user's session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : {u"HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s,
                                    u"XDG_STATE_HOME"_s, u"XDG_RUNTIME_DIR"_s}) {
        const QString folder = dir.filePath(variable);
        QDir().mkpath(folder);
        // A runtime folder has to be accessible to its owner alone; Qt checks this for
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(variable, folder);
    }
    // No socket exists at this path, so a connection to the session bus fails and the user's own
    // bus is not reached.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + dir.filePath(u"no-bus"_s));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // A value set in the tester's shell must not carry over into the started program.
    env.remove(u"VANTOREL_STARTUP_PROBE"_s);
    return env;
}

// The program's standard error as it arrives.
struct Program
{
    QProcess process;
    QByteArray errors;

    explicit Program(const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        // The handler drains the channel, so the whole output is found in errors and not in the
        // process. It captures this, so the object has to stay where it was built.
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                         [this] { errors += process.readAllStandardError(); });
    }
    // Ends the program while both members still exist. Waiting can deliver more output to the
    // handler, which appends to errors, and errors is destroyed before process because it is
    // declared after it.
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void start(const QStringList &arguments = {}) { process.start(QStringLiteral(VANTOREL_PROGRAM), arguments); }
};

// An upper limit for slow machines, not a delay: the waits that use it end as soon as their
// condition holds.
constexpr int kGuardMs = 30000;
} // namespace

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callbackArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // An empty expected text stands for no callback, since the test turns a missing result
        // into an empty string.
        QTest::newRow("plain start") << QStringList{u"vantorel"_s} << QString();
        QTest::newRow("callback") << QStringList{u"vantorel"_s, u"vantorel://oidc/callback?handoff=h"_s}
                                  << u"vantorel://oidc/callback?handoff=h"_s;
        // The callback may stand behind other arguments, and the scheme is enough without the two
        // slashes.
        QTest::newRow("after other arguments")
            << QStringList{u"vantorel"_s, u"--verbose"_s, u"vantorel:callback?error=x"_s}
            << u"vantorel:callback?error=x"_s;
        // The handoff parameter alone does not make a callback; the scheme must match.
        QTest::newRow("web address") << QStringList{u"vantorel"_s, u"https://example.com/?handoff=h"_s} << QString();
        // The first entry is the program's name and is passed over even when it looks like a
        // callback.
        QTest::newRow("program name only") << QStringList{u"vantorel://oidc/callback"_s} << QString();
    }
    void callbackArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(SingleInstance::callbackArgument(arguments).value_or(QString()), expected);
    }

    void serverNameBelongsToTheUser()
    {
        const QString name = SingleInstance::defaultServerName();
        QVERIFY(name.contains(u"vantorel-"_s));
        // Two starts meet only if both work out the same name, so repeated calls must agree.
        QCOMPARE(SingleInstance::defaultServerName(), name);
    }

    // The second start is a blocking client, as it is before any window exists; it runs on its own
    // thread while the running instance serves from the event loop.
    void handOff_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("relayed");
        QTest::newRow("callback") << u"vantorel://oidc/callback?handoff=abc"_s << int(SingleInstance::HandOff::Delivered)
                                  << true;
        QTest::newRow("not a callback") << u"file:///etc/passwd"_s << int(SingleInstance::HandOff::Refused) << false;
        // The scheme is right here, so the refusal comes from the length alone.
        QTest::newRow("oversized") << u"vantorel://oidc/callback?handoff="_s + QString(9000, u'a')
                                   << int(SingleInstance::HandOff::Refused) << false;
    }
    void handOff()
    {
        QFETCH(QString, address);
        QFETCH(int, outcome);
        QFETCH(bool, relayed);
        QTemporaryDir dir;
        SingleInstance running(dir.filePath(u"instance"_s));
        QVERIFY(running.listen());
        QStringList received;
        connect(&running, &SingleInstance::addressReceived, this,
                [&received](const QString &value) { received.append(value); });

        // The references stay valid because the future is declared last: its destructor waits for
        // the thread before the objects it uses are destroyed.
        std::future<SingleInstance::HandOff> second = std::async(std::launch::async, [&] {
            return SingleInstance::handOff(running.serverName(), address);
        });
        // Polls with a zero wait so that the event loop runs in between. Calling get() straight
        // away would block this thread, and the running instance could not answer the client.
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(int(second.get()), outcome);
        // Compared with no further waiting, so the address must have been emitted by the time the
        // client's outcome is seen. The whole list is compared, which also catches an address
        // delivered twice.
        QCOMPARE(received, relayed ? QStringList{address} : QStringList{});
    }

    void raiseRequest()
    {
        QTemporaryDir dir;
        SingleInstance running(dir.filePath(u"instance"_s));
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy addresses(&running, &SingleInstance::addressReceived);

        std::future<SingleInstance::HandOff> second = std::async(std::launch::async, [&] {
            return SingleInstance::requestRaise(running.serverName());
        });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(second.get(), SingleInstance::HandOff::Delivered);
        QCOMPARE(raised.size(), 1);
        // A raise request must not also appear as an address, not even an empty one.
        QCOMPARE(addresses.size(), 0);
    }

    // The real program started twice: the second hands over and ends, the first stays the only one.
    void secondStartHandsOverToTheFirst_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("raises");
        QTest::newRow("plain start") << QStringList{} << true;
        QTest::newRow("web address") << QStringList{u"https://example.com/"_s} << true;
        QTest::newRow("sign-in callback") << QStringList{u"vantorel://oidc/callback?error=access_denied"_s} << false;
    }
    void secondStartHandsOverToTheFirst()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, raises);
        QTemporaryDir dir;
        // Both programs get the same environment, so they look for each other in the same runtime
        // folder.
        const QProcessEnvironment env = isolatedEnvironment(dir);
        const QDir runtime(env.value(u"XDG_RUNTIME_DIR"_s));

        Program first(env);
        first.start();
        QVERIFY(first.process.waitForStarted());
        const auto listening = [&runtime] {
            // QDir::System is what makes sockets appear in the listing; a filter for plain files
            // would pass them over.
            return !runtime.entryList({u"vantorel-*"_s}, QDir::System).isEmpty();
        };
        // Also stops when the first program has ended, so a failed start is reported at once with
        // its error output instead of after the full 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(listening() || first.process.state() == QProcess::NotRunning, kGuardMs);
        QVERIFY2(first.process.state() == QProcess::Running, first.errors.constData());

        Program second(env);
        second.start(arguments);
        QVERIFY(second.process.waitForStarted());
        QVERIFY2(second.process.waitForFinished(kGuardMs), "the second start kept running");
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);

        // Must match the text the program writes to standard error, as this is the only sign of
        // the raise that the test can see from outside.
        const QByteArray line = "A second start brought the window forward";
        if (raises)
            QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(line), kGuardMs);
        QCOMPARE(first.process.state(), QProcess::Running);
        // One socket means that the second start did not set up a server of its own beside the
        // first.
        QCOMPARE(runtime.entryList({u"vantorel-*"_s}, QDir::System).size(), 1);
        // A callback is handed over without bringing the window forward, unlike a web address,
        // which counts as a plain start.
        if (!raises)
            QVERIFY(!first.errors.contains(line));
    }

    void nobodyListening()
    {
        QTemporaryDir dir;
        // Nothing was ever created at this path, and the caller must be able to tell that from a
        // running instance that refuses the address.
        QCOMPARE(SingleInstance::handOff(dir.filePath(u"instance"_s), u"vantorel://x"_s, 500),
                 SingleInstance::HandOff::NoInstance);
    }

    void nameInUseStaysWithItsOwner()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.filePath(u"instance"_s));
        QVERIFY(first.listen());
        SingleInstance second(dir.filePath(u"instance"_s));
        // A live owner keeps its name: the second listen has to fail and not remove the first
        // one's socket.
        QVERIFY(!second.listen());
    }

    void leftoverNameIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"instance"_s);
        QFile leftover(path);
        // An empty ordinary file plays the part of a socket left by a program that ended abruptly.
        // Nobody answers behind it, so listen must clear it away and succeed.
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance instance(path);
        QVERIFY(instance.listen());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
