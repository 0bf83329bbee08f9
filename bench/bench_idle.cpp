// The program at rest: signed in as the demo user (a session minted on the stand-in's control
// port and left as a remembered session in fresh preference folders), Do Vuvov on BTC/USDT 1m
// with three sub-panels, the large-trades and liquidation streams live, against the local
// stand-in, for ten minutes (--minutes N for a quicker look). Every 5 s it reads the process's
// CPU time, its main thread's and its resident memory from /proc, and prints the median and
// largest CPU share per window and the memory at start and end. Run by scripts/bench under Xvfb
// with a session bus and a key store of its own, as on a desktop; not by the tests.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <csignal>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSampleSeconds = 5;
const QString kDemo = u"demo@vantorel.local"_s;

// utime + stime of a /proc stat line, in clock ticks.
std::optional<double> cpuTicks(const QString &statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name is in brackets and may hold blanks: the fields start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return fields.at(11).toDouble() + fields.at(12).toDouble();
}

double residentMiB(qint64 pid)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The stand-in's control port answers over TLS signed by the local authority.
class Control
{
public:
    Control(int port, const QString &caFile) : m_base(u"https://127.0.0.1:%1"_s.arg(port))
    {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.setCaCertificates(QSslCertificate::fromPath(caFile));
    }

    QJsonObject call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setSslConfiguration(m_tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply *reply =
            m_network.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

private:
    QString m_base;
    QSslConfiguration m_tls;
    QNetworkAccessManager m_network;
};

QJsonObject entry(const QString &type, const QJsonValue &value)
{
    return QJsonObject{{u"type"_s, type}, {u"value"_s, value}};
}

// The remembered session and the chart's choices, as the program's preferences file holds them.
bool writePreferences(const QString &configHome, const QJsonObject &session)
{
    QJsonObject values;
    values.insert(u"remember_me"_s, entry(u"bool"_s, true));
    values.insert(u"user_email"_s, entry(u"string"_s, kDemo));
    values.insert(u"remembered_session_v1"_s,
                  entry(u"string"_s, QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact))));
    // Keyed by the user's e-mail; the dashboard opens on the chart's section.
    for (const QString &scope : {QString(u"_"_s + kDemo)}) {
        values.insert(u"dashboard_selected_section"_s + scope, entry(u"string"_s, u"price_candlestick"_s));
        values.insert(u"dashboard_price_candles_symbol"_s + scope, entry(u"string"_s, u"BTC/USDT"_s));
        values.insert(u"dashboard_price_candles_timeframe"_s + scope, entry(u"string"_s, u"1m"_s));
        values.insert(u"dashboard_price_candles_indicators"_s + scope,
                      entry(u"string_list"_s, QJsonArray{u"largeTrades"_s, u"liquidations"_s, u"ma"_s, u"volume"_s}));
        values.insert(u"dashboard_price_candles_panel_order"_s + scope,
                      entry(u"string_list"_s, QJsonArray{u"volume"_s, u"largeTrades"_s, u"liquidations"_s}));
    }
    const QString folder = configHome + u"/vantorel/vantorel"_s;
    QDir().mkpath(folder);
    QFile file(folder + u"/preferences.json"_s);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{u"values"_s, values}}).toJson());
    return true;
}

// Waits for the stand-in's ready line and returns its ports.
std::optional<QJsonObject> standinPorts(QProcess &standin)
{
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        standin.waitForReadyRead(200);
        output += standin.readAllStandardOutput();
        const qsizetype at = output.indexOf("vantorel-standin ready ");
        const qsizetype end = at >= 0 ? output.indexOf('\n', at) : -1;
        if (end >= 0)
            return QJsonDocument::fromJson(output.mid(at + 23, end - at - 23)).object();
    }
    return std::nullopt;
}

// The first process below parent whose command is name, or 0.
qint64 descendantNamed(qint64 parent, const QByteArray &name)
{
    QFile children(u"/proc/%1/task/%1/children"_s.arg(parent));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &child : children.readAll().split(' ')) {
        const qint64 pid = child.trimmed().toLongLong();
        if (pid <= 0)
            continue;
        QFile comm(u"/proc/%1/comm"_s.arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return pid;
        if (const qint64 below = descendantNamed(pid, name))
            return below;
    }
    return 0;
}

// Lets time pass while reading what the stand-in writes, so that its output never fills the pipe.
void restFor(QProcess &standin, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000)) {
        standin.waitForReadyRead(200);
        standin.readAllStandardOutput();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"minutes"_s, u"How long the program stays at rest."_s, u"minutes"_s, u"10"_s});
    parser.addHelpOption();
    parser.process(application);
    const double minutes = std::max(0.5, parser.value(u"minutes"_s).toDouble());

    QTemporaryDir home;
    QTemporaryDir standinData;
    QProcess standin;
    standin.setStandardErrorFile(QProcess::nullDevice());
    standin.start(QString::fromUtf8(VANTOREL_STANDIN),
                  {u"--certs"_s, QString::fromUtf8(VANTOREL_CERTS), u"--data"_s, standinData.path()});
    const std::optional<QJsonObject> ports = standinPorts(standin);
    if (!ports) {
        std::fprintf(stderr, "bench_idle: the stand-in did not start\n");
        return 1;
    }
    Control control(ports->value(u"control"_s).toInt(), QString::fromUtf8(VANTOREL_CERTS) + u"/ca.pem"_s);
    const QJsonObject minted = control.call("POST", u"/control/tokens"_s, {{u"email"_s, kDemo}, {u"expires_in"_s, 86400}});
    if (minted.value(u"token"_s).toString().isEmpty()) {
        std::fprintf(stderr, "bench_idle: no session for %s\n", qPrintable(kDemo));
        return 1;
    }
    const QJsonObject session{{u"token"_s, minted.value(u"token"_s)},
                              {u"expiry"_s, minted.value(u"expiry"_s)},
                              {u"is_active"_s, true}};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
    if (!writePreferences(home.filePath(u"config"_s), session)) {
        std::fprintf(stderr, "bench_idle: the preferences could not be written\n");
        return 1;
    }

    // A session bus and a key store of the program's own, in its fresh home, so that the remembered
    // session it finds is this one and not one a former run left in the key store.
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(home.filePath(u"program.log"_s));
    program.start(u"dbus-run-session"_s,
                  {u"--"_s, u"sh"_s, u"-c"_s,
                   u"echo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$0\""_s,
                   QString::fromUtf8(VANTOREL_APP)});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_idle: the program did not start\n");
        return 1;
    }
    qint64 pid = 0;
    for (int tries = 0; tries < 100 && pid == 0; ++tries) {
        restFor(standin, 0.1);
        pid = descendantNamed(program.processId(), "vantorel");
    }
    if (pid == 0) {
        std::fprintf(stderr, "bench_idle: the program's process was not found\n");
        return 1;
    }
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    const QString processStat = u"/proc/%1/stat"_s.arg(pid);
    const QString mainThreadStat = u"/proc/%1/task/%1/stat"_s.arg(pid);

    // Xvfb has no window manager to hand the window the focus, and the chart follows its streams
    // only while the application is active: the focus is given as a user's click would.
    restFor(standin, 6);
    QProcess focus;
    focus.setStandardOutputFile(QProcess::nullDevice());
    focus.start(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid),
                               u"windowfocus"_s});
    const int focused = focus.waitForFinished(10000) ? focus.exitCode() : -1;
    if (focused != 0)
        std::fprintf(stderr, "bench_idle: the window could not be given the focus (xdotool: %d)\n", focused);
    // The first window starts once the chart has had time to load and open its streams.
    restFor(standin, 14);
    const double startMiB = residentMiB(pid);
    double lastProcess = cpuTicks(processStat).value_or(0);
    double lastMain = cpuTicks(mainThreadStat).value_or(0);
    QElapsedTimer clock;
    clock.start();
    double lastAt = 0;
    std::vector<double> mainShares;
    std::vector<double> processShares;
    double peakMiB = startMiB;
    const int windows = int(minutes * 60 / kSampleSeconds);
    for (int w = 0; w < windows && program.state() == QProcess::Running; ++w) {
        restFor(standin, kSampleSeconds);
        const double at = double(clock.nsecsElapsed()) / 1e9;
        const std::optional<double> process = cpuTicks(processStat);
        const std::optional<double> main = cpuTicks(mainThreadStat);
        if (!process || !main)
            break;
        const double seconds = at - lastAt;
        mainShares.push_back(100 * (*main - lastMain) / ticksPerSecond / seconds);
        processShares.push_back(100 * (*process - lastProcess) / ticksPerSecond / seconds);
        lastAt = at;
        lastMain = *main;
        lastProcess = *process;
        peakMiB = std::max(peakMiB, residentMiB(pid));
    }
    const double endMiB = residentMiB(pid);

    // Proof that the chart ran live: its candle refreshes and order-flow reads reached the stand-in.
    int klineReads = 0;
    for (const QJsonValue &request : control.call("GET", u"/control/log"_s).value(u"requests"_s).toArray()) {
        if (QJsonDocument(request.toObject()).toJson().contains("klines"))
            ++klineReads;
    }

    if (klineReads == 0 || mainShares.empty()) {
        // Not signed in, or the chart never loaded: what the program said tells why.
        QFile log(home.filePath(u"program.log"_s));
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "bench_idle: no candle reads; the program wrote:\n%s\n", log.readAll().right(3000).constData());
    }
    ::kill(pid_t(pid), SIGTERM);
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    standin.terminate();
    if (!standin.waitForFinished(3000))
        standin.kill();

    const auto largest = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    std::printf("bench_idle: %d windows of %d s (%.1f min at rest after 20 s to settle)\n", int(mainShares.size()),
                kSampleSeconds, minutes);
    std::printf("  main thread CPU per window: median %.2f %%, max %.2f %% (targets 1 %% and 10 %%)\n",
                median(mainShares), largest(mainShares));
    std::printf("  whole process CPU per window: median %.2f %%, max %.2f %%\n", median(processShares),
                largest(processShares));
    std::printf("  resident memory: %.1f MiB at start, %.1f MiB at end, %.1f MiB at most (targets 180 MiB, growth 5 MiB)\n",
                startMiB, endMiB, peakMiB);
    std::printf("  candle reads that reached the stand-in: %d\n", klineReads);
    return mainShares.empty() ? 1 : 0;
}
