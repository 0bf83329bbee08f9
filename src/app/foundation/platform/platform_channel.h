#pragma once

#include <exception>
#include <functional>

#include <QCoroTask>
#include <QMetaObject>
#include <QString>
#include <QVariant>

class QObject;

namespace vantorel {

// The failure of a platform call: code, message and details, as the service reported them.
class PlatformException final : public std::exception
{
public:
    PlatformException(QString code, QString message, QVariant details = {});
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }
    QString text() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    QByteArray m_utf8;
};

// A named channel to a platform service of the desktop shell: a method name and an argument map
// in, a result or a PlatformException out. The shell registers the handlers; App only invokes.
class PlatformChannel final
{
public:
    using Handler = std::function<QCoro::Task<QVariant>(QString method, QVariantMap arguments)>;

    explicit PlatformChannel(QString name);
    const QString &name() const { return m_name; }

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments = {}) const;

    // An empty handler removes the registration.
    static void setHandler(const QString &name, Handler handler);
    static bool hasHandler(const QString &name);
    static QStringList registeredNames();

private:
    QString m_name;
};

// Events sent by a platform service, delivered to every listener of the channel's name.
class EventChannel final
{
public:
    explicit EventChannel(QString name);

    QMetaObject::Connection listen(QObject *context, std::function<void(const QVariant &)> onEvent) const;
    // The sending side (the shell, or a test standing in for it).
    void send(const QVariant &event) const;

private:
    QString m_name;
};

} // namespace vantorel
