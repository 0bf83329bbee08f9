/*
 * Builds a server-side TLS configuration from two PEM files in one folder. Both files are read
 * first, then parsed, and the configuration is filled only once a certificate chain and a key
 * exist. Each step that fails ends the load with an empty result, so a caller never gets a
 * half-filled configuration.
 */
#include "http/tls_credentials.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QByteArray readAll(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"cannot read "_s + path;
        return {};
    }
    return file.readAll();
}
} // namespace

std::optional<QSslConfiguration> loadServerTls(const QString &certDir, QString &error)
{
    if (certDir.isEmpty()) {
        error = u"no certificate folder (use --certs or VANTOREL_CERT_DIR)"_s;
        return std::nullopt;
    }
    const QDir dir(certDir);
    const QByteArray certBytes = readAll(dir.filePath(u"server.pem"_s), error);
    if (certBytes.isEmpty())
        return std::nullopt;
    const QByteArray keyBytes = readAll(dir.filePath(u"server.key"_s), error);
    if (keyBytes.isEmpty())
        return std::nullopt;

    const QList<QSslCertificate> chain = QSslCertificate::fromData(certBytes, QSsl::Pem);
    // QSslKey has to be told the algorithm and comes back null when the PEM holds another one, so
    // RSA is tried first and elliptic curve second.
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        error = u"server.pem or server.key in "_s + certDir + u" is not a PEM certificate and key"_s;
        return std::nullopt;
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Only HTTP/1.1 is spoken here; clients that offer h2 fall back to it.
    tls.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
    return tls;
}

} // namespace vantorel::standin
