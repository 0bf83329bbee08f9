#include <future>

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "single_instance.h"

using namespace Qt::StringLiterals;
using namespace vantorel::shell;

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callbackArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain start") << QStringList{u"vantorel"_s} << QString();
        QTest::newRow("callback") << QStringList{u"vantorel"_s, u"vantorel://oidc/callback?handoff=h"_s}
                                  << u"vantorel://oidc/callback?handoff=h"_s;
        QTest::newRow("after other arguments")
            << QStringList{u"vantorel"_s, u"--verbose"_s, u"vantorel:callback?error=x"_s}
            << u"vantorel:callback?error=x"_s;
        QTest::newRow("web address") << QStringList{u"vantorel"_s, u"https://example.com/?handoff=h"_s} << QString();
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

        std::future<SingleInstance::HandOff> second = std::async(std::launch::async, [&] {
            return SingleInstance::handOff(running.serverName(), address);
        });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(int(second.get()), outcome);
        QCOMPARE(received, relayed ? QStringList{address} : QStringList{});
    }

    void nobodyListening()
    {
        QTemporaryDir dir;
        QCOMPARE(SingleInstance::handOff(dir.filePath(u"instance"_s), u"vantorel://x"_s, 500),
                 SingleInstance::HandOff::NoInstance);
    }

    void nameInUseStaysWithItsOwner()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.filePath(u"instance"_s));
        QVERIFY(first.listen());
        SingleInstance second(dir.filePath(u"instance"_s));
        QVERIFY(!second.listen());
    }

    void leftoverNameIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"instance"_s);
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance instance(path);
        QVERIFY(instance.listen());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
