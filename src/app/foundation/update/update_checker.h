#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "foundation/update/update_info.h"

namespace vantorel {

class PreferencesStore;

inline const QString kUpdateLastCheckKey = QStringLiteral("app_update_last_check_v1");
inline const QString kUpdateSkippedBuildKey = QStringLiteral("app_update_skipped_build_v1");
inline const QString kUpdateSkippedStoreKey = QStringLiteral("app_update_skipped_store_v1");

// The platform value of the release check: the system the program runs on.
QString releasePlatformName();
// Trimmed and lower-cased; "app_store" when empty.
QString normalizeDistributionChannel(const QString &channel);
// The build's channel ("website" in this build).
QString distributionChannel();
// A build number text as an integer; 0 when it is not one.
qint64 buildNumberFromText(const QString &text);

// What the check compares against and how it opens a download; tests pass their own.
struct UpdateEnvironment
{
    QString installedVersion;
    qint64 installedBuild = 0;
    QString platform;
    QString channel;
    std::function<bool(const QUrl &)> openUrl; // the default browser

    static UpdateEnvironment ofThisBuild();
};

// The offer a release answer makes to the installed build, or none. Raises GeneralFailure when
// "build_number" or "minimum_build_number" is present but not a number.
std::optional<UpdateInfo> updateOfferFrom(const QJsonObject &release, const QString &installedVersion,
                                          qint64 installedBuild, qint64 skippedBuild, bool ignoreSkipped);

// Asks the backend for the latest release of this platform and channel and decides whether to
// offer it. Store builds would ask their store instead; the desktop build never does.
class UpdateChecker final
{
public:
    explicit UpdateChecker(PreferencesStore &store, UpdateEnvironment environment = UpdateEnvironment::ofThisBuild());

    // None when there is nothing to offer (also when the backend has no release). A skipped
    // build is offered again only with ignoreSkipped or when it is mandatory.
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(bool ignoreSkipped = false) const;
    void skipUpdate(const UpdateInfo &info);
    // Opens an https download address in the browser; false for any other address or when it
    // could not be opened.
    bool openUpdateDownload(const UpdateInfo &info) const;

    const UpdateEnvironment &environment() const { return m_environment; }

private:
    PreferencesStore &m_store;
    UpdateEnvironment m_environment;
};

} // namespace vantorel
