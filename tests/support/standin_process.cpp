#include "standin_process.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/tls_trust.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
constexpr QByteArrayView kReadyPrefix = "vantorel-standin ready ";
constexpr int kControlTimeoutMs = 15000;

// Before a ready line has been read, the port lookups give 0 and the getters return URLs ending in
// ":0".
QString localUrl(const char *scheme, int port)
{
    return QString::fromLatin1(scheme) + u"://127.0.0.1:"_s + QString::number(port);
}
} // namespace

struct StandinProcess::State
{
    Options options;
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<QProcess> process;
    // Grows over all runs: launch() drains the old process before replacing it and searches only
    // what came later.
    QByteArray output;
    // Empty until a ready line has been parsed, which is how restart() tells whether there are
    // ports to ask for again.
    QJsonObject ports;
    QStringList regionCodes;
    int lastControlStatus = 0;
    std::optional<QSslConfiguration> tls; // read once: the system's authorities are slow to load

    void drain()
    {
        if (process)
            output += process->readAll();
    }
};

StandinProcess::StandinProcess()
    : StandinProcess(Options{})
{
}

StandinProcess::StandinProcess(Options options)
    : d(std::make_unique<State>())
{
    d->options = std::move(options);
}

StandinProcess::~StandinProcess()
{
    if (!d->process || d->process->state() == QProcess::NotRunning)
        return;
    d->process->terminate();
    // terminate() is a request the process may not follow, so after 3 seconds it is killed and
    // waited for again.
    if (!d->process->waitForFinished(3000)) {
        d->process->kill();
        d->process->waitForFinished(3000);
    }
}

bool StandinProcess::start(int timeoutMs)
{
    // Replacing the object removes the previous folder, so a second start() begins with empty data
    // while restart() keeps the old data.
    d->data = std::make_unique<QTemporaryDir>();
    if (!d->data->isValid() || standinProgram().isEmpty())
        return false;
    QStringList ports;
    // Port 0 leaves the choice to the system; the ports really in use come back in the ready line.
    for (const QString &flag : {u"--backend-port"_s, u"--futures-port"_s, u"--spot-port"_s, u"--ws-port"_s,
                                u"--web-port"_s, u"--control-port"_s, u"--region-base-port"_s})
        ports << flag << u"0"_s;
    return launch(ports, timeoutMs);
}

bool StandinProcess::stop(int timeoutMs)
{
    if (!running())
        return true;
    d->drain();
    d->process->terminate();
    if (!d->process->waitForFinished(timeoutMs)) {
        d->process->kill();
        d->process->waitForFinished(timeoutMs);
    }
    // Picks up what was printed during shutdown. The process object stays, but running() is now
    // false, which restart() requires.
    d->drain();
    return !running();
}

bool StandinProcess::restart(int timeoutMs)
{
    if (running() || !d->data || d->ports.isEmpty())
        return false;
    QStringList ports;
    const std::pair<const char *, QString> listeners[] = {
        {"backend", u"--backend-port"_s}, {"futures", u"--futures-port"_s}, {"spot", u"--spot-port"_s},
        {"ws", u"--ws-port"_s},           {"web", u"--web-port"_s},         {"control", u"--control-port"_s}};
    for (const auto &[name, flag] : listeners)
        ports << flag << QString::number(d->ports.value(QLatin1StringView(name)).toInt());
    // Region servers sit at base + i: only a contiguous row can be asked for again.
    const QJsonArray regions = d->ports.value(u"regions"_s).toArray();
    // Ports 5001, 5002, 5003 pass; with 5001, 5003 the second is not 5001 + 1, so the restart is
    // refused before anything is launched.
    for (qsizetype i = 1; i < regions.size(); ++i) {
        if (regions.at(i).toInt() != regions.first().toInt() + i)
            return false;
    }
    ports << u"--region-base-port"_s << QString::number(regions.isEmpty() ? 0 : regions.first().toInt());
    return launch(ports, timeoutMs);
}

bool StandinProcess::running() const
{
    return d->process && d->process->state() != QProcess::NotRunning;
}

bool StandinProcess::launch(QStringList arguments, int timeoutMs)
{
    arguments = QStringList{u"--certs"_s, certDir(), u"--data"_s, d->data->path(), u"--regions"_s,
                            QString::number(d->options.regions)}
                + arguments + d->options.extraArgs;
    // The old process object is replaced below, and output not yet read from it would be lost with
    // it.
    d->drain();
    // A restart's ready line comes after the first run's.
    const qsizetype from = d->output.size();
    d->process = std::make_unique<QProcess>();
    // One stream, so output() holds the request log in the order it was written.
    d->process->setProcessChannelMode(QProcess::MergedChannels);
    d->process->start(standinProgram(), arguments);
    if (!d->process->waitForStarted(timeoutMs))
        return false;

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        d->drain();
        // Only whole lines: the ready line may still be arriving.
        const QByteArray fresh = d->output.mid(from);
        // Without a newline lastIndexOf() gives -1, so left(0) is empty and nothing is parsed.
        // From "abc\nvan" only "abc\n" is searched; "van" waits for a later round.
        const QByteArray complete = fresh.left(fresh.lastIndexOf('\n') + 1);
        for (const QByteArray &line : complete.split('\n')) {
            if (!line.startsWith(kReadyPrefix))
                continue;
            const QJsonDocument ready = QJsonDocument::fromJson(line.mid(kReadyPrefix.size()).trimmed());
            if (!ready.isObject())
                return false;
            // control() builds its URL from this table, so the ports must be stored before the
            // regions are asked for.
            d->ports = ready.object();
            d->regionCodes.clear();
            const QJsonArray regions = control("GET", u"/control/regions"_s).value(u"regions"_s).toArray();
            for (const QJsonValue &region : regions)
                d->regionCodes.append(region.toObject().value(u"code"_s).toString());
            // A failed or short answer leaves fewer codes than region ports and fails the launch,
            // which keeps regionCodes() and regionUrls() the same length.
            return d->regionCodes.size() == d->ports.value(u"regions"_s).toArray().size();
        }
        if (d->process->state() == QProcess::NotRunning)
            return false;
        // Waits at most 100 ms at a time, so the deadline and the process state are checked again
        // even while nothing is printed.
        d->process->waitForReadyRead(100);
    }
    // On a timeout the process is left running; stop() or the destructor ends it.
    return false;
}

QString StandinProcess::backendUrl() const { return localUrl("https", d->ports.value(u"backend"_s).toInt()); }
QString StandinProcess::controlUrl() const { return localUrl("https", d->ports.value(u"control"_s).toInt()); }
QString StandinProcess::futuresRestUrl() const { return localUrl("https", d->ports.value(u"futures"_s).toInt()); }
QString StandinProcess::spotRestUrl() const { return localUrl("https", d->ports.value(u"spot"_s).toInt()); }
QString StandinProcess::futuresWsUrl() const { return localUrl("wss", d->ports.value(u"ws"_s).toInt()); }
QString StandinProcess::webUrl() const { return localUrl("https", d->ports.value(u"web"_s).toInt()); }

QStringList StandinProcess::regionUrls() const
{
    QStringList urls;
    for (const QJsonValue &port : d->ports.value(u"regions"_s).toArray())
        urls.append(localUrl("https", port.toInt()));
    return urls;
}

QStringList StandinProcess::regionCodes() const
{
    return d->regionCodes;
}

QString StandinProcess::dataDir() const
{
    return d->data ? d->data->path() : QString();
}

QByteArray StandinProcess::output() const
{
    // Lines written before the last answer are in the pipe already; take what is there.
    if (d->process) {
        // Each pass waits up to 50 ms for new bytes, and the first quiet one ends the loop. The
        // bytes stay buffered in the process object until drain() takes them.
        while (d->process->waitForReadyRead(50)) {
        }
    }
    d->drain();
    return d->output;
}

QJsonObject StandinProcess::control(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    // Cleared first, so a call without an answer cannot leave the status of an earlier one for its
    // callers to read.
    d->lastControlStatus = 0;
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(controlUrl() + path));
    if (!d->tls)
        d->tls = makeSslConfiguration(certDir() + u"/ca.pem"_s);
    request.setSslConfiguration(*d->tls);
    request.setTransferTimeout(kControlTimeoutMs);
    QByteArray payload;
    if (method != "GET") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    QNetworkReply *reply = manager.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Fires a second after the transfer timeout (16000 against 15000 ms), so a stalled request
    // normally ends through its own timeout and this stops the loop only if finished has not come.
    QTimer::singleShot(kControlTimeoutMs + 1000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    d->drain();
    if (!reply->isFinished()) {
        reply->abort();
        delete reply;
        return {};
    }
    // Without an HTTP response the attribute is missing and converts to 0. An answer that is not a
    // JSON object is returned as an empty object.
    d->lastControlStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    delete reply;
    return answer.object();
}

int StandinProcess::lastControlStatus() const
{
    return d->lastControlStatus;
}

QString StandinProcess::mintToken(const QString &email)
{
    const QJsonObject answer = control("POST", QStringLiteral("/control/tokens"), {{QStringLiteral("email"), email}});
    const QString token = answer.value(QStringLiteral("token")).toString();
    if (token.isEmpty())
        qWarning() << "no token for" << email << lastControlStatus() << answer;
    return token;
}

int StandinProcess::requestCount(const QString &path, const QByteArray &method)
{
    const QJsonObject answer = control("GET", u"/control/log"_s);
    if (d->lastControlStatus != 200 || !answer.value(u"requests"_s).isArray())
        return -1;
    int count = 0;
    for (const QJsonValue &entry : answer.value(u"requests"_s).toArray()) {
        const QJsonObject item = entry.toObject();
        if (item.value(u"path"_s).toString() != path)
            continue;
        // An empty method skips this test, so requests of the path count whatever their method.
        if (!method.isEmpty() && item.value(u"method"_s).toString() != QString::fromLatin1(method))
            continue;
        ++count;
    }
    return count;
}

bool StandinProcess::resetControls()
{
    // The program's exchange cool-down answers to these limits: fresh limits, no wait left.
    ExchangeCooldown::shared().clear();
    // The cool-down is already cleared by now, even if this request fails; the result speaks only
    // for the control listener.
    control("POST", u"/control/reset"_s);
    return d->lastControlStatus == 200;
}

} // namespace vantorel::test
