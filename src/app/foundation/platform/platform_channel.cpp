/*
 * Connects callers with platform services by channel name, through two process-wide tables: one
 * from names to method handlers, one from names to event hubs. A method call looks up its handler
 * and awaits the task it returns, or throws PlatformException when none is registered. Channel
 * objects hold just a name, so two objects with equal names reach the same handler or hub.
 */
#include "foundation/platform/platform_channel.h"

#include <map>
#include <memory>

#include <QHash>
#include <QObject>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QHash<QString, PlatformChannel::Handler> &handlers()
{
    static QHash<QString, PlatformChannel::Handler> value;
    return value;
}

class EventHub final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void event(const QVariant &value);
};

// The first listen or send for a name creates its hub, which then stays until exit, so listeners
// may connect before any sender exists. An event sent while nobody listens is lost.
EventHub &hub(const QString &name)
{
    static std::map<QString, std::unique_ptr<EventHub>> hubs;
    auto &slot = hubs[name];
    if (!slot)
        slot = std::make_unique<EventHub>();
    return *slot;
}
} // namespace

// m_utf8 is initialised last because text() reads m_code and m_message; what() can then return a
// pointer that lives as long as the exception.
PlatformException::PlatformException(QString code, QString message, QVariant details)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_utf8(text().toUtf8())
{
}

QString PlatformException::text() const
{
    return u"PlatformException("_s + m_code + u", "_s + m_message + u")"_s;
}

PlatformChannel::PlatformChannel(QString name)
    : m_name(std::move(name))
{
}

QCoro::Task<QVariant> PlatformChannel::invokeMethod(QString method, QVariantMap arguments) const
{
    const auto it = handlers().constFind(m_name);
    if (it == handlers().constEnd() || !*it) {
        throw PlatformException(u"missing_handler"_s,
                                u"No implementation found for method "_s + method + u" on channel "_s + m_name);
    }
    // Copy the handler: a handler may replace its own registration while it runs.
    const Handler handler = *it;
    co_return co_await handler(std::move(method), std::move(arguments));
}

void PlatformChannel::setHandler(const QString &name, Handler handler)
{
    if (handler)
        handlers().insert(name, std::move(handler));
    else
        handlers().remove(name);
}

bool PlatformChannel::hasHandler(const QString &name)
{
    return handlers().contains(name);
}

QStringList PlatformChannel::registeredNames()
{
    return handlers().keys();
}

EventChannel::EventChannel(QString name)
    : m_name(std::move(name))
{
}

QMetaObject::Connection EventChannel::listen(QObject *context, std::function<void(const QVariant &)> onEvent) const
{
    return QObject::connect(&hub(m_name), &EventHub::event, context, std::move(onEvent));
}

void EventChannel::send(const QVariant &event) const
{
    Q_EMIT hub(m_name).event(event);
}

} // namespace vantorel

#include "platform_channel.moc"
