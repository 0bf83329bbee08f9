/*
 * Turns a release record into the texts a form edits, checks those texts and builds the JSON body
 * to send. A record goes through appReleaseFormValues; the edited values go through
 * appReleaseFormErrors and releaseChecksumFits, then into appReleaseBody. The body builder runs
 * neither check, so they have to come first. Reading and writing the notes both walk
 * releaseNoteKeys, so a language added there is handled on both sides.
 */
#include "admin/operations/app_release_form_values.h"

#include <QRegularExpression>

#include "admin/operations/form_value_reading.h"
#include "admin/operations/operations_texts.h"
#include "foundation/session/session_values.h"
#include "foundation/widgets/required_field.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
const QStringList &releasePlatforms()
{
    static const QStringList platforms{u"android"_s, u"ios"_s, u"windows"_s, u"macos"_s, u"linux"_s, u"web"_s};
    return platforms;
}

const QStringList &releaseNoteKeys()
{
    static const QStringList keys{u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};
    return keys;
}

AppReleaseFormValues appReleaseFormValues(const QJsonObject &release)
{
    AppReleaseFormValues values;
    // The second arguments are the starting texts for a record without that member, as when
    // adding.
    values.platform = jsonTextOr(release.value(u"platform"_s), u"android"_s);
    values.mandatory = release.value(u"mandatory"_s).toBool(false);
    values.channel = jsonTextOr(release.value(u"distribution_channel"_s), u"website"_s);
    values.version = jsonTextOr(release.value(u"version_name"_s));
    values.buildNumber = jsonTextOr(release.value(u"build_number"_s));
    values.minimumBuild = jsonTextOr(release.value(u"minimum_build_number"_s), u"0"_s);
    values.downloadUrl = jsonTextOr(release.value(u"download_url"_s));
    values.checksum = jsonTextOr(release.value(u"sha256_checksum"_s));
    // toObject gives an empty object when the notes are missing or null, so the loop still fills
    // an entry for each language.
    const QJsonObject notes = release.value(u"release_notes"_s).toObject();
    for (const QString &key : releaseNoteKeys())
        values.notes.insert(key, jsonTextOr(notes.value(key)));
    return values;
}

QMap<AppReleaseField, QString> appReleaseFormErrors(const AppReleaseFormValues &values)
{
    const AppLocalizations &l = AppLocalizations::current();
    QMap<AppReleaseField, QString> errors;
    // Pairs each required field with a pointer to its text, so nothing is copied; the pointers
    // stay valid because values outlives the loop.
    const std::pair<AppReleaseField, const QString *> required[] = {
        {AppReleaseField::Channel, &values.channel},
        {AppReleaseField::Version, &values.version},
        {AppReleaseField::DownloadUrl, &values.downloadUrl}};
    for (const auto &[field, text] : required) {
        if (const std::optional<QString> error = requiredFieldValidator(*text))
            errors.insert(field, *error);
    }
    if (!wholeNumberText(values.buildNumber))
        errors.insert(AppReleaseField::BuildNumber, opsText(l, OpsText::AmountRule));
    if (!wholeNumberText(values.minimumBuild))
        errors.insert(AppReleaseField::MinimumBuild, opsText(l, OpsText::AmountRule));
    return errors;
}

bool releaseChecksumFits(const AppReleaseFormValues &values)
{
    static const QRegularExpression hex64(u"^[0-9a-f]{64}$"_s);
    // The channel is normalised just as appReleaseBody does it, so " Website " is held to the same
    // rule as "website".
    if (values.channel.trimmed().toLower() != u"website"_s)
        return true;
    return hex64.match(values.checksum.trimmed().toLower()).hasMatch();
}

QByteArray appReleaseBody(const AppReleaseFormValues &values, const std::optional<QJsonObject> &edited)
{
    const QString checksum = values.checksum.trimmed().toLower();
    // The language keys sort as listed, so a plain object keeps their order.
    QJsonObject notes;
    for (const QString &key : releaseNoteKeys()) {
        // A note that is blank after trimming is left out of the body instead of being sent as an
        // empty text.
        const QString note = values.notes.value(key).trimmed();
        if (!note.isEmpty())
            notes.insert(key, note);
    }
    // A QJsonObject would sort these members by name, so they are kept in a list. A number that
    // cannot be read becomes 0 here, which is why appReleaseFormErrors must have passed. An empty
    // checksum is sent as null, not as an empty text.
    OrderedJsonMembers members{
        {u"platform"_s, values.platform},
        {u"distribution_channel"_s, values.channel.trimmed().toLower()},
        {u"version_name"_s, values.version.trimmed()},
        {u"build_number"_s, wholeNumberText(values.buildNumber).value_or(0)},
        {u"minimum_build_number"_s, wholeNumberText(values.minimumBuild).value_or(0)},
        {u"mandatory"_s, values.mandatory},
        {u"download_url"_s, values.downloadUrl.trimmed()},
        {u"sha256_checksum"_s, checksum.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(checksum)},
        {u"release_notes"_s, notes},
        {u"released_at"_s, edited && edited->contains(u"released_at"_s) ? edited->value(u"released_at"_s) : QJsonValue(QJsonValue::Null)},
    };
    if (!edited)
        members.append({u"status"_s, u"DRAFT"_s});
    return orderedJsonObjectText(members).toUtf8();
}

} // namespace vantorel
