#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace vantorel::shell {

// One running program per user. A later start hands over to the running program over a local
// socket and ends: a "vantorel:" address on its command line (the browser returning from a
// sign-in) comes out of addressReceived, a plain start asks for the window through raiseRequested.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)
public:
    enum class HandOff { Delivered, Refused, NoInstance };

    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // In the user's runtime folder when there is one, named after a hash of the user name.
    static QString defaultServerName();
    // The first argument that is an address of the application's scheme.
    static std::optional<QString> callbackArgument(const QStringList &arguments);
    // Sends the address to the program listening on the name and waits for its answer.
    static HandOff handOff(const QString &serverName, const QString &address, int timeoutMs = 3000);
    // Asks the program listening on the name to bring its window forward.
    static HandOff requestRaise(const QString &serverName, int timeoutMs = 3000);

    // Starts listening, taking over a name left behind by a program that ended without closing it.
    bool listen();
    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    void addressReceived(const QString &address);
    void raiseRequested();

private:
    static HandOff send(const QString &serverName, const QByteArray &message, int timeoutMs);
    void onNewConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace vantorel::shell
