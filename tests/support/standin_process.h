#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QProcess;
class QTemporaryDir;

namespace vantorel::test {

// Runs vantorel-standin for one test: a fresh data folder, free ports on 127.0.0.1, stopped
// when this object goes.
class StandinProcess final
{
public:
    struct Options
    {
        int regions = 0;         // extra region servers, each on its own port
        QStringList extraArgs;   // passed on as they are
    };

    StandinProcess();
    explicit StandinProcess(Options options);
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Starts the process and waits until every listener is up.
    bool start(int timeoutMs = 20000);
    // Ends the process (its listeners close, as when the server goes away); the data folder and
    // the ports stay for restart().
    bool stop(int timeoutMs = 5000);
    // Starts the stopped process again on the same ports and data folder.
    bool restart(int timeoutMs = 20000);
    bool running() const;

    QString backendUrl() const;        // https://127.0.0.1:<port>
    QString controlUrl() const;
    QString futuresRestUrl() const;
    QString spotRestUrl() const;
    QString futuresWsUrl() const;
    QStringList regionUrls() const;    // in the order of their region codes
    QStringList regionCodes() const;   // the same order as regionUrls()
    QString webUrl() const;
    QString dataDir() const;
    QByteArray output() const;         // everything the process printed so far

    // Sends a command to the control listener and returns its JSON answer (test-side helper that
    // waits on the event loop).
    QJsonObject control(const QByteArray &method, const QString &path, const QJsonObject &body = {});
    // The HTTP status of the last control() call; 0 when it got no answer.
    int lastControlStatus() const;
    // A session token for the account straight from the control listener, without a sign-in's
    // password check; empty (and a warning) when none came.
    QString mintToken(const QString &email);

    // How many requests of the path (and method, when given) the non-control listeners logged;
    // -1 when the log could not be read, so a broken control listener never reads as "none".
    int requestCount(const QString &path, const QByteArray &method = {});
    // "/control/reset": no faults, default region states, fresh request and exchange limits and
    // plain stream frames; and the program's exchange cool-down cleared with them.
    bool resetControls();

private:
    bool launch(QStringList arguments, int timeoutMs);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace vantorel::test
