#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantorel {

// The installed version as the shell's package-info service reports it.
struct PackageVersion
{
    QString version;
    QString buildNumber;
};

// Asks the package-info channel once per process; later calls get the same answer. None when
// the service fails (a failure is not cached, so a later screen asks again).
QCoro::Task<std::optional<PackageVersion>> installedPackageVersion();
// Forgets the cached answer (tests that register another answer).
void forgetInstalledPackageVersion();

// The hub's "Installed version" text: the version, then " (" build ")" unless the build number
// is empty. A build of "0" is still shown.
QString installedVersionText(const PackageVersion &version);

} // namespace vantorel
