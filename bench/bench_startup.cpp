// Time from process start to the first painted sign-in screen, and the peak memory at that
// moment, next to a bare Qt Widgets window with one label. Each iteration starts a fresh process
// with empty preference folders, so no remembered session skips the sign-in screen. The local
// stand-in is started first (when its port is free) so that the region choice is answered.
#include <chrono>
#include <optional>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

struct ProbeResult
{
    double secondsToPaint = 0;
    double peakMib = 0;
};

qint64 nowEpochMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<ProbeResult> launchOnce(const QString &program)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
    const QString probePath = home.filePath(u"probe.txt"_s);
    env.insert(u"VANTOREL_STARTUP_PROBE"_s, probePath);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 startedAt = nowEpochMicros();
    process.start(program, {});
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QFile probe(probePath);
    if (!probe.open(QIODevice::ReadOnly))
        return std::nullopt;
    qint64 paintedAt = 0;
    qint64 peakKib = 0;
    for (const QByteArray &line : probe.readAll().split('\n')) {
        if (line.startsWith("painted_epoch_us="))
            paintedAt = line.mid(17).toLongLong();
        else if (line.startsWith("peak_rss_kib="))
            peakKib = line.mid(13).toLongLong();
    }
    if (paintedAt <= startedAt)
        return std::nullopt;
    return ProbeResult{double(paintedAt - startedAt) / 1e6, double(peakKib) / 1024.0};
}

// Mean seconds to paint of the bare window, for the sign-in screen's ratio.
double g_bareMeanSeconds = 0;

double runLaunches(benchmark::State &state, const QString &program)
{
    double totalSeconds = 0;
    double peakMib = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<ProbeResult> result = launchOnce(program);
        if (!result) {
            state.SkipWithError("the program did not report its first paint");
            return 0;
        }
        state.SetIterationTime(result->secondsToPaint);
        totalSeconds += result->secondsToPaint;
        peakMib = std::max(peakMib, result->peakMib);
        ++runs;
    }
    state.counters["peak_rss_MiB"] = peakMib;
    return runs > 0 ? totalSeconds / runs : 0;
}

void BM_BareLabelWindow(benchmark::State &state)
{
    g_bareMeanSeconds = runLaunches(state, QString::fromUtf8(VANTOREL_BARE_WINDOW));
}

void BM_SignInScreen(benchmark::State &state)
{
    const double mean = runLaunches(state, QString::fromUtf8(VANTOREL_APP));
    if (g_bareMeanSeconds > 0)
        state.counters["x_bare_window"] = mean / g_bareMeanSeconds;
}

// Registration order is run order: the bare window first, so the ratio has its figure.
BENCHMARK(BM_BareLabelWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SignInScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

bool portAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    return socket.waitForConnected(200);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir standinData;
    QProcess standin;
    constexpr quint16 kBackendPort = 8443;
    if (!portAnswers(kBackendPort)) {
        standin.setStandardOutputFile(QProcess::nullDevice());
        standin.setStandardErrorFile(QProcess::nullDevice());
        standin.start(QString::fromUtf8(VANTOREL_STANDIN),
                      {u"--certs"_s, QString::fromUtf8(VANTOREL_CERTS), u"--data"_s, standinData.path()});
        for (int attempt = 0; attempt < 50 && !portAnswers(kBackendPort); ++attempt)
            QThread::msleep(100);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (standin.state() != QProcess::NotRunning) {
        standin.terminate();
        if (!standin.waitForFinished(3000))
            standin.kill();
    }
    return 0;
}
