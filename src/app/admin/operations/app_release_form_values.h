#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantorel {

// What the release form holds.
struct AppReleaseFormValues
{
    QString platform = QStringLiteral("android");
    QString channel;
    QString version;
    QString buildNumber;
    QString minimumBuild;
    bool mandatory = false;
    QString downloadUrl;
    QString checksum;
    QMap<QString, QString> notes; // "en", "ms", "zh", "zh_Hant"
};

enum class AppReleaseField { Channel, Version, BuildNumber, MinimumBuild, DownloadUrl };

// The platforms in the dropdown's order and the note languages.
const QStringList &releasePlatforms();
const QStringList &releaseNoteKeys();

// The values a dialog opens with, from the release (empty when adding; the source when cloning).
AppReleaseFormValues appReleaseFormValues(const QJsonObject &release);
// The message of every field that breaks its rule, in the language in force.
QMap<AppReleaseField, QString> appReleaseFormErrors(const AppReleaseFormValues &values);
// Whether the checksum suits the channel: on "website" it must be 64 hexadecimal digits once
// trimmed and lower-cased (a value that can never match a download protects nothing); any
// channel else takes any checksum or none.
bool releaseChecksumFits(const AppReleaseFormValues &values);
// The release body as JSON text in its fixed member order. Editing passes the release's
// released_at back and sends no status; adding and cloning send null and "DRAFT".
QByteArray appReleaseBody(const AppReleaseFormValues &values, const std::optional<QJsonObject> &edited);

} // namespace vantorel
