#pragma once

#include <memory>
#include <utility>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// A store build's view of the application store (channel "vantorel/store_update"). Only the
// store channels would create one; no desktop build does, so no implementation exists here.
class StoreUpdateSource
{
public:
    virtual ~StoreUpdateSource() = default;
    // Opens the store's product page; whether it opened.
    virtual bool openStorePage() = 0;
};

using ReleaseNotes = QList<std::pair<QString, QString>>; // locale tag -> notes

// What a check found to offer.
struct UpdateInfo
{
    QString installedVersion;
    qint64 installedBuild = 0;
    QString latestVersion;
    qint64 latestBuild = 0;
    bool mandatory = false;
    QString downloadUrl;
    ReleaseNotes releaseNotes;
    std::shared_ptr<StoreUpdateSource> storeSource; // never set on the desktop
};

// Every text member of the answer's "release_notes" object; empty when it is no object.
ReleaseNotes readReleaseNotes(const QJsonObject &release);
// The notes for the tag, else its language (before "_"), else "en", else the first, else empty.
QString releaseNotesFor(const UpdateInfo &info, const QString &localeTag);
// "1.4.2 (57)"; the version alone for a build below 1; the build alone for an empty version.
QString versionLabel(const QString &version, qint64 build);
// The build as text, or "store:" + version + ":" + build for a store offer.
QString skipKey(const UpdateInfo &info);

} // namespace vantorel
