#pragma once

#include <optional>

#include <QSslConfiguration>
#include <QString>

namespace vantorel::standin {

// The server side of TLS from server.pem and server.key in the folder; none (with the reason in
// error) when they cannot be read.
std::optional<QSslConfiguration> loadServerTls(const QString &certDir, QString &error);

} // namespace vantorel::standin
