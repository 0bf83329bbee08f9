#pragma once

#include <QSslConfiguration>
#include <QString>

namespace vantorel {

// The system's authorities plus, when a file is named, the authorities in that file.
QSslConfiguration makeSslConfiguration(const QString &extraCaFile);

// The configuration of this build: local builds add the stand-in's authority, release builds
// trust the system's only. Also made the process default, so sockets opened elsewhere agree.
const QSslConfiguration &appSslConfiguration();

} // namespace vantorel
