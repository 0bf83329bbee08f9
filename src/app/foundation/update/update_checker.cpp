/*
 * Decides whether a newer build should be offered to the user, remembers skipped builds and opens
 * the download page. A check fetches the latest release for the platform and channel, records the
 * time, then hands the answer and the stored skipped build to a function that decides without any
 * I/O. The resulting offer is what the caller passes back to skip it or to open its download. The
 * preferences store is shared by reference and has to outlive a running check.
 */
#include "foundation/update/update_checker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>

#include "build_config.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/clock.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Tells an absent member from a wrong one: absent gives no value, while null or the text "57"
// throws. Fractions are cut towards zero, so 57.9 reads as 57.
std::optional<qint64> wholeNumberMember(const QJsonObject &release, const QString &name)
{
    const QJsonValue value = release.value(name);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        throw GeneralFailure(QString(u"FormatException: \""_s + name + u"\" is not a number"_s));
    constexpr double limit = static_cast<double>(std::numeric_limits<qint64>::max());
    return static_cast<qint64>(std::clamp(std::trunc(value.toDouble()), -limit, limit));
}

QString textForm(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    // QJsonDocument holds only an array or an object at its top level, so the value is wrapped and
    // the brackets are cut off again: [57] becomes 57.
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace

QString releasePlatformName()
{
#if defined(Q_OS_MACOS)
    return u"macos"_s;
#elif defined(Q_OS_WIN)
    return u"windows"_s;
#else
    return u"linux"_s;
#endif
}

QString normalizeDistributionChannel(const QString &channel)
{
    const QString normalized = channel.trimmed().toLower();
    return normalized.isEmpty() ? u"app_store"_s : normalized;
}

QString distributionChannel()
{
    return normalizeDistributionChannel(QString::fromUtf16(build::kDistributionChannel));
}

qint64 buildNumberFromText(const QString &text)
{
    return readIntegerText(text).value_or(0);
}

UpdateEnvironment UpdateEnvironment::ofThisBuild()
{
    return UpdateEnvironment{
        .installedVersion = QString::fromUtf16(build::kVersion),
        .installedBuild = buildNumberFromText(QString::fromUtf16(build::kBuildNumber)),
        .platform = releasePlatformName(),
        .channel = distributionChannel(),
        .openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); },
    };
}

std::optional<UpdateInfo> updateOfferFrom(const QJsonObject &release, const QString &installedVersion,
                                          qint64 installedBuild, qint64 skippedBuild, bool ignoreSkipped)
{
    const qint64 latestBuild = wholeNumberMember(release, u"build_number"_s).value_or(0);
    const qint64 minimumBuild = wholeNumberMember(release, u"minimum_build_number"_s).value_or(0);
    // An equal build is no update, and a release without a build number counts as 0.
    if (installedBuild >= latestBuild)
        return std::nullopt;
    // Only a JSON true counts; the text "true" or the number 1 doesn't. Being below the minimum
    // also forces the update: with build 50 installed and a minimum of 52, build 57 can't be
    // skipped.
    const bool mandatory = release.value(u"mandatory"_s) == QJsonValue(true) || installedBuild < minimumBuild;
    // Skipping 57 hides 57 and anything lower, while 58 is offered again.
    if (!mandatory && !ignoreSkipped && skippedBuild >= latestBuild)
        return std::nullopt;
    // storeSource stays empty, so skipping and opening such an offer take the build number and URL
    // branches.
    return UpdateInfo{
        .installedVersion = installedVersion,
        .installedBuild = installedBuild,
        .latestVersion = textForm(release.value(u"version_name"_s)),
        .latestBuild = latestBuild,
        .mandatory = mandatory,
        .downloadUrl = textForm(release.value(u"download_url"_s)),
        .releaseNotes = readReleaseNotes(release),
    };
}

UpdateChecker::UpdateChecker(PreferencesStore &store, UpdateEnvironment environment)
    : m_store(store)
    , m_environment(std::move(environment))
{
}

QCoro::Task<std::optional<UpdateInfo>> UpdateChecker::checkForUpdate(bool ignoreSkipped) const
{
    // Nothing of the checker is read after the wait: its owner may be gone by then.
    PreferencesStore &store = m_store;
    const UpdateEnvironment environment = m_environment;
    const ApiClient api;
    const std::optional<QJsonObject> release =
        co_await api.fetchLatestRelease(environment.platform, environment.channel);
    // Written even when there is no release, but not when the request throws, since the exception
    // leaves the coroutine before this line.
    store.setInt(kUpdateLastCheckKey, Clock::nowEpochMs());
    if (!release)
        co_return std::nullopt;
    const qint64 skipped = store.getInt(kUpdateSkippedBuildKey).value_or(0);
    co_return updateOfferFrom(*release, environment.installedVersion, environment.installedBuild, skipped,
                              ignoreSkipped);
}

void UpdateChecker::skipUpdate(const UpdateInfo &info)
{
    if (info.storeSource)
        m_store.setString(kUpdateSkippedStoreKey, skipKey(info));
    else
        m_store.setInt(kUpdateSkippedBuildKey, info.latestBuild);
}

bool UpdateChecker::openUpdateDownload(const UpdateInfo &info) const
{
    if (info.storeSource)
        return info.storeSource->openStorePage();
    const QUrl url(info.downloadUrl, QUrl::StrictMode);
    // The address comes from the release answer, so it must parse strictly, use https and name a
    // host before it reaches the browser. The last test matters because calling an empty
    // std::function throws.
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty() || !m_environment.openUrl)
        return false;
    return m_environment.openUrl(url);
}

} // namespace vantorel
