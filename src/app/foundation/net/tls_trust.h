#pragma once

#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>

namespace vantorel {

// The system's authorities plus, when a file is named, the authorities in that file.
QSslConfiguration makeSslConfiguration(const QString &extraCaFile);

// Starts reading the authorities on a worker thread: reading the system's store takes a few
// hundred milliseconds, which the start-up would otherwise wait for. Called from the main thread.
void prepareAppSslConfiguration();

// The configuration of this build (waits for the preparation when it is still running): local builds add the stand-in's authority, release builds
// trust the system's only. Also made the process default, so sockets opened elsewhere agree.
const QSslConfiguration &appSslConfiguration();
// The same without blocking the thread while the preparation runs.
QCoro::Task<QSslConfiguration> appSslConfigurationReady();

} // namespace vantorel
