/*
 * Holds the app's locale and keeps it in step with two stored keys. A choice runs from
 * setLocaleTag through setLocale, which checks the tag, takes the locale over, stores it and then
 * emits changed(). load goes the other way and writes nothing, so a language taken from the device
 * is worked out again at each load until one is set.
 */
#include "foundation/settings/locale_settings.h"

#include "foundation/settings/preferences_store.h"
#include "foundation/settings/setting_write.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kLocaleTagKey = u"locale_tag"_s;
const QString kLanguageCodeKey = u"language_code"_s;

// A supported tag as its locale; any other text is English.
LocaleTag localeForTag(const QString &tag)
{
    // The match is exact, case included: "zh_hant" would end as English.
    if (tag == u"zh_Hant"_s)
        return LocaleTag{u"zh"_s, u"Hant"_s, {}};
    if (tag == u"ms"_s)
        return LocaleTag{u"ms"_s, {}, {}};
    if (tag == u"zh"_s)
        return LocaleTag{u"zh"_s, {}, {}};
    return LocaleTag{u"en"_s, {}, {}};
}

bool isSupportedTag(const QString &tag)
{
    return tag == u"en"_s || tag == u"zh"_s || tag == u"zh_Hant"_s || tag == u"ms"_s;
}
} // namespace

LocaleSettings::LocaleSettings(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_locale(localeForTag(u"en"_s))
{
}

QString LocaleSettings::currentLocaleTag() const
{
    return localeTagOf(m_locale);
}

void LocaleSettings::load(const QStringList &deviceTags)
{
    std::optional<QString> tag = m_store.getString(kLocaleTagKey);
    if (!tag)
        tag = m_store.getString(kLanguageCodeKey);
    // The loop stops at the first usable tag: "fr-FR", "ms-MY" gives "ms". Any stored text, even
    // an unsupported one, keeps it from running.
    for (qsizetype i = 0; !tag && i < deviceTags.size(); ++i)
        tag = normalizeLocaleTag(deviceTags.at(i));
    m_locale = localeForTag(tag.value_or(u"en"_s));
    Q_EMIT changed();
}

void LocaleSettings::setLocaleTag(const QString &tag)
{
    setLocale(localeForTag(tag));
}

void LocaleSettings::setLocale(const LocaleTag &locale)
{
    // The check comes before any change. The region plays no part in it, so zh with TW passes as
    // "zh", while zh with Hans gives "zh_Hans" and is refused.
    const QString tag = localeTagOf(locale);
    if (!isSupportedTag(tag))
        return;
    m_locale = locale;
    storeSettingText(m_store, kLocaleTagKey, tag);
    // Both Chinese variants store "zh" here; only the tag key tells them apart, which is why load
    // reads that one first.
    storeSettingText(m_store, kLanguageCodeKey, canonicalLanguageCode(locale.language));
    Q_EMIT changed();
}

std::optional<QString> LocaleSettings::normalizeLocaleTag(const QString &deviceTag)
{
    QString tag = deviceTag.trimmed();
    if (tag.isEmpty())
        return std::nullopt;
    tag.replace(u'-', u'_');
    if (tag.toLower() == u"zh_hant"_s)
        return u"zh_Hant"_s;
    const QString language = tag.section(u'_', 0, 0).toLower();
    if (language == u"en"_s || language == u"zh"_s || language == u"ms"_s)
        return language;
    return std::nullopt;
}

QString LocaleSettings::localeTagOf(const LocaleTag &locale)
{
    // Older codes are replaced before comparison, so "zsm" passes as "ms".
    const QString language = canonicalLanguageCode(locale.language);
    return locale.script.isEmpty() ? language : language + u'_' + locale.script;
}

} // namespace vantorel
