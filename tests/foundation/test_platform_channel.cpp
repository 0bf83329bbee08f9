/*
 * Checks that calls and events find their receiver by channel name alone. A call goes from a
 * temporary channel object to a handler registered through a static function and comes back as a
 * value or a PlatformException, run to its end by test::runTask. Events reach a listener as long
 * as its context object lives.
 */
#include <QTest>

#include "await.h"
#include "foundation/platform/platform_channel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class PlatformChannelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Handlers are kept by name and outlive the channel objects, so an empty one is set after each
    // test.
    void cleanup() { PlatformChannel::setHandler(u"test/echo"_s, {}); }

    void callsTheRegisteredHandler()
    {
        PlatformChannel::setHandler(u"test/echo"_s, [](QString method, QVariantMap args) -> QCoro::Task<QVariant> {
            // The co_return below makes this lambda a coroutine, so the throw surfaces where the
            // task is awaited, not at the call.
            if (method == u"fail"_s)
                throw PlatformException(u"denied"_s, u"no"_s, args);
            co_return QVariantMap{{u"method"_s, method}, {u"value"_s, args.value(u"value"_s)}};
        });
        const QVariant answer = test::runTask(PlatformChannel(u"test/echo"_s).invokeMethod(u"get"_s, {{u"value"_s, 7}}));
        QCOMPARE(answer.toMap().value(u"method"_s).toString(), u"get"_s);
        QCOMPARE(answer.toMap().value(u"value"_s).toInt(), 7);
        try {
            test::runTask(PlatformChannel(u"test/echo"_s).invokeMethod(u"fail"_s, {{u"why"_s, u"x"_s}}));
            QFAIL("expected a platform failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), u"denied"_s);
            QCOMPARE(e.details().toMap().value(u"why"_s).toString(), u"x"_s);
        }
    }

    void channelWithoutHandlerFails()
    {
        try {
            test::runTask(PlatformChannel(u"vantorel/store_update"_s).invokeMethod(u"check"_s));
            QFAIL("expected a platform failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), u"missing_handler"_s);
            QVERIFY(e.message().contains(u"vantorel/store_update"_s));
        }
    }

    void eventsReachListenersWhileTheirContextLives()
    {
        QList<QVariant> seen;
        auto context = std::make_unique<QObject>();
        EventChannel(u"test/events"_s).listen(context.get(), [&](const QVariant &v) { seen.append(v); });
        EventChannel(u"test/events"_s).send(u"focus"_s);
        // Destroying the context ends the subscription, so "blur" is sent but not recorded.
        context.reset();
        EventChannel(u"test/events"_s).send(u"blur"_s);
        QCOMPARE(seen, QList<QVariant>{u"focus"_s});
    }
};

QTEST_GUILESS_MAIN(PlatformChannelTest)
#include "test_platform_channel.moc"
