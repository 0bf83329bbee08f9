#include "standin_process.h"

#include <QProcess>
#include <QTemporaryDir>

namespace vantorel::test {

struct StandinProcess::State
{
    Options options;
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

StandinProcess::~StandinProcess() = default;

bool StandinProcess::start(int)
{
    return false;
}

QString StandinProcess::backendUrl() const { return {}; }
QString StandinProcess::controlUrl() const { return {}; }
QString StandinProcess::futuresRestUrl() const { return {}; }
QString StandinProcess::spotRestUrl() const { return {}; }
QString StandinProcess::futuresWsUrl() const { return {}; }
QStringList StandinProcess::regionUrls() const { return {}; }
QString StandinProcess::dataDir() const { return {}; }
QByteArray StandinProcess::output() const { return {}; }

QJsonObject StandinProcess::control(const QByteArray &, const QString &, const QJsonObject &)
{
    return {};
}

} // namespace vantorel::test
