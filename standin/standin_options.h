#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace vantorel::standin {

struct StandinOptions
{
    QString certDir;         // --certs, else VANTOREL_CERT_DIR
    QString dataDir;         // --data; empty: a temporary folder removed at exit
    quint16 backendPort = 8443;
    quint16 futuresPort = 8444;
    quint16 spotPort = 8445;
    quint16 wsPort = 8446;
    quint16 webPort = 8447;
    quint16 controlPort = 8449;
    int regions = 3;
    quint16 regionBasePort = 8450; // 0: every region picks a free port
    QString demoPassword;    // --demo-password, else VANTOREL_DEMO_PASSWORD; empty: generated
    QString adminPassword;   // --admin-password, else VANTOREL_ADMIN_PASSWORD; empty: generated
    QString staffPassword;   // --staff-password, else VANTOREL_STAFF_PASSWORD; empty: generated
    bool registrationApproval = false; // --registration-approval: new accounts wait for approval
    quint64 marketSeed = 1;             // --market-seed: one seed, one market
    std::optional<qint64> marketTimeMs; // --market-time (epoch ms): the market's clock stands still there
    std::optional<double> marketSpeed;  // --market-speed: the clock runs that many times as fast (from --market-time)
    qint64 streamPingMs = 180000;             // --stream-ping-ms: how often every stream is pinged
    qint64 streamQueueBytes = 1024 * 1024;    // --stream-queue-bytes: unread output that drops a stream client
    int streamConnectionsPerClient = 100;     // --stream-connections-per-client
    int idleTimeoutMs = 5000;                 // --idle-timeout-ms: a kept-alive HTTPS connection left idle closes
};

// Reads the command line; none with the reason in error when a value is wrong.
std::optional<StandinOptions> parseStandinOptions(const QStringList &arguments, QString &error);

} // namespace vantorel::standin
