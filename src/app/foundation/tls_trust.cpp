/*
 * Builds the TLS configuration for the app's connections from the system's certificate authorities
 * and an optional PEM file, once per process.
 */
#include "foundation/tls_trust.h"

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
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        // An unreadable file is logged and not fatal: the system's authorities then stand alone.
        if (extra.isEmpty())
            debugLog(u"No certificate authority could be read from "_s + extraCaFile);
        configuration.addCaCertificates(extra);
    }
    return configuration;
}

const QSslConfiguration &appSslConfiguration()
{
    // Runs on the first call only, so sockets created earlier keep the previous default.
    static const QSslConfiguration configuration = [] {
        QSslConfiguration made = makeSslConfiguration(QString::fromUtf16(build::kTrustedCaFile));
        QSslConfiguration::setDefaultConfiguration(made);
        return made;
    }();
    return configuration;
}

} // namespace vantorel
