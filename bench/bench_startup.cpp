// Time from process start to the first painted sign-in screen, and the peak memory at that
// moment, next to a bare Qt Widgets window with one label: the median of ten starts each, and the
// ratio of the medians, the bare window started just before each start of the program. Each
// iteration starts a fresh process with empty preference folders, so no remembered session skips
// the sign-in screen. The local stand-in is started first (when its port is free) so that the
// region choice is answered.
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of the starts: a start that the shared machine slows down moves a mean far more.
// With a comparison program, each start of the program follows one of the comparison, so both
// meet the same load, and the ratio is that of the two medians.
void runLaunches(benchmark::State &state, const QString &program, const QString &comparison = {})
{
    std::vector<double> seconds;
    std::vector<double> comparisonSeconds;
    double peakMib = 0;
    for (auto _ : state) {
        if (!comparison.isEmpty()) {
            const std::optional<ProbeResult> beside = launchOnce(comparison);
            if (!beside) {
                state.SkipWithError("the bare window did not report its first paint");
                return;
            }
            comparisonSeconds.push_back(beside->secondsToPaint);
        }
        const std::optional<ProbeResult> result = launchOnce(program);
        if (!result) {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        state.SetIterationTime(result->secondsToPaint);
        seconds.push_back(result->secondsToPaint);
        peakMib = std::max(peakMib, result->peakMib);
    }
    state.counters["peak_rss_MiB"] = peakMib;
    state.counters["median_ms"] = median(seconds) * 1000;
    if (!comparisonSeconds.empty()) {
        state.counters["bare_median_ms"] = median(comparisonSeconds) * 1000;
        state.counters["x_bare_window"] = median(seconds) / median(comparisonSeconds);
    }
}

void BM_BareLabelWindow(benchmark::State &state)
{
    runLaunches(state, QString::fromUtf8(VANTOREL_BARE_WINDOW));
}

void BM_SignInScreen(benchmark::State &state)
{
    runLaunches(state, QString::fromUtf8(VANTOREL_APP), QString::fromUtf8(VANTOREL_BARE_WINDOW));
}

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
