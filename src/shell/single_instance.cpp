#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel::shell {
namespace {
// A callback address is short; anything longer is not one.
constexpr qsizetype kMaxMessageBytes = 8192;
constexpr QByteArrayView kAccepted = "ok\n";
constexpr QByteArrayView kRefused = "refused\n";
// Not an address of any scheme, so it cannot be mistaken for a callback.
constexpr QStringView kRaise = u"raise";

// Who runs the program; the home folder stands in where the environment names nobody.
QString userName()
{
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QDir::homePath();
}
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    const QByteArray hash = QCryptographicHash::hash(userName().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name = u"vantorel-"_s + QString::fromLatin1(hash);
    // The runtime folder belongs to the user alone; elsewhere the socket itself is restricted.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

std::optional<QString> SingleInstance::callbackArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (BrowserCallbackRelay::isCallbackAddress(arguments.at(i)))
            return arguments.at(i);
    }
    return std::nullopt;
}

SingleInstance::HandOff SingleInstance::handOff(const QString &serverName, const QString &address, int timeoutMs)
{
    return send(serverName, address.toUtf8(), timeoutMs);
}

SingleInstance::HandOff SingleInstance::requestRaise(const QString &serverName, int timeoutMs)
{
    return send(serverName, kRaise.toUtf8(), timeoutMs);
}

SingleInstance::HandOff SingleInstance::send(const QString &serverName, const QByteArray &message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return HandOff::NoInstance;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOff::Refused;
    QByteArray reply;
    while (!reply.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    socket.disconnectFromServer();
    return reply == kAccepted ? HandOff::Delivered : HandOff::Refused;
}

bool SingleInstance::listen()
{
    // Someone answers on the name: it stays theirs. Listening with restricted access replaces
    // whatever file has the name, so the check comes first.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(500))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_serverName))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answered: a socket file left behind by a program that ended without closing it.
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            QByteArray buffer = guard->property("buffer").toByteArray() + guard->readAll();
            if (buffer.size() > kMaxMessageBytes) {
                guard->write(kRefused.toByteArray());
                guard->disconnectFromServer();
                return;
            }
            const qsizetype end = buffer.indexOf('\n');
            if (end < 0) {
                guard->setProperty("buffer", buffer);
                return;
            }
            const QString message = QString::fromUtf8(buffer.left(end)).trimmed();
            const bool raise = message == kRaise;
            const bool accepted = raise || BrowserCallbackRelay::isCallbackAddress(message);
            guard->write((accepted ? kAccepted : kRefused).toByteArray());
            guard->flush();
            guard->disconnectFromServer();
            if (raise)
                Q_EMIT raiseRequested();
            else if (accepted)
                Q_EMIT addressReceived(message);
            else
                debugLog(u"A second start handed over something that is not a sign-in callback"_s);
        });
    }
}

} // namespace vantorel::shell
