/*
 * Builds the TLS configuration from the system's authorities plus an optional PEM file, and shares
 * one result across the process. A single worker run does the reading and its future is kept. The
 * blocking and the awaiting accessor both start that run if nothing has yet, then hand out the
 * same cached result.
 */
#include "foundation/net/tls_trust.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <QSslCertificate>

#include "build_config.h"
#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QSslConfiguration makeSslConfiguration(const QString &extraCaFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates());
    if (!extraCaFile.isEmpty()) {
        // A file that yields no certificate is logged and adds nothing; the system's authorities
        // still apply.
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        if (extra.isEmpty())
            debugLog(u"No certificate authority could be read from "_s + extraCaFile);
        configuration.addCaCertificates(extra);
    }
    return configuration;
}

namespace {
QFuture<QSslConfiguration> &pendingConfiguration()
{
    static QFuture<QSslConfiguration> value;
    return value;
}
} // namespace

void prepareAppSslConfiguration()
{
    if (pendingConfiguration().isValid())
        return;
    pendingConfiguration() = QtConcurrent::run(
        [] { return makeSslConfiguration(QString::fromUtf16(build::kTrustedCaFile)); });
}

const QSslConfiguration &appSslConfiguration()
{
    static const QSslConfiguration configuration = [] {
        prepareAppSslConfiguration();
        // result() leaves the future valid. takeResult() would not, and the next
        // prepareAppSslConfiguration() would start a second worker.
        QSslConfiguration made = pendingConfiguration().result();
        QSslConfiguration::setDefaultConfiguration(made);
        return made;
    }();
    return configuration;
}

QCoro::Task<QSslConfiguration> appSslConfigurationReady()
{
    prepareAppSslConfiguration();
    if (!pendingConfiguration().isFinished())
        co_await qCoro(pendingConfiguration()).waitForFinished();
    co_return appSslConfiguration();
}

} // namespace vantorel
