/*
 * Reads localized release notes from a release answer, picks the text for a locale, and formats
 * versions and skip keys as text.
 */
#include "foundation/update/update_info.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ReleaseNotes readReleaseNotes(const QJsonObject &release)
{
    ReleaseNotes notes;
    const QJsonObject byLocale = release.value(u"release_notes"_s).toObject();
    // QJsonObject iterates in key order, so the last fallback of releaseNotesFor is the lowest
    // tag, not the first one sent.
    for (auto it = byLocale.begin(); it != byLocale.end(); ++it) {
        if (it.value().isString())
            notes.append({it.key(), it.value().toString()});
    }
    return notes;
}

QString releaseNotesFor(const UpdateInfo &info, const QString &localeTag)
{
    // Returns a pointer so that an empty note still counts as found.
    const auto find = [&info](const QString &tag) -> const QString * {
        for (const auto &[key, text] : info.releaseNotes) {
            if (key == tag)
                return &text;
        }
        return nullptr;
    };
    // "de_AT" tries "de_AT", "de", then "en".
    for (const QString &tag : {localeTag, localeTag.section(u'_', 0, 0), u"en"_s}) {
        if (const QString *text = find(tag))
            return *text;
    }
    return info.releaseNotes.isEmpty() ? QString() : info.releaseNotes.first().second;
}

QString versionLabel(const QString &version, qint64 build)
{
    if (build < 1)
        return version;
    if (version.isEmpty())
        return QString::number(build);
    return version + u" ("_s + QString::number(build) + u')';
}

QString skipKey(const UpdateInfo &info)
{
    if (!info.storeSource)
        return QString::number(info.latestBuild);
    return u"store:"_s + info.latestVersion + u':' + QString::number(info.latestBuild);
}

} // namespace vantorel
