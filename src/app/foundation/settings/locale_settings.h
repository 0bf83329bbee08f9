#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "foundation/settings/app_language.h"

namespace vantorel {

class PreferencesStore;

// The app-wide language, stored on the device under "locale_tag" (and the language code under
// the older "language_code"). English until loaded. Applying it (the AppLocalizations variant,
// date formats) is left to the root application, which listens to changed().
class LocaleSettings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocaleSettings)
public:
    explicit LocaleSettings(PreferencesStore &store, QObject *parent = nullptr);

    const LocaleTag &locale() const { return m_locale; }
    // "en", "ms", "zh" or "zh_Hant".
    QString currentLocaleTag() const;

    // The stored tag, else the legacy language code, else the first device tag that names a
    // supported language, else English; a stored tag is taken as written. Always notifies.
    void load(const QStringList &deviceTags = {});
    // "zh_Hant", "ms" and "zh" select their language, any other text English.
    void setLocaleTag(const QString &tag);
    // A locale whose tag is not supported changes nothing. Stores both keys, then notifies; a
    // failed write is logged and the language still applies.
    void setLocale(const LocaleTag &locale);

    // A device language tag as a supported tag: "zh-Hant" gives "zh_Hant", "zh_TW" and
    // "zh-Hans-CN" give "zh", "ms-MY" gives "ms", "fr-FR" gives none.
    static std::optional<QString> normalizeLocaleTag(const QString &deviceTag);
    // The canonical language code, with "_" and the script when there is one; never the region.
    static QString localeTagOf(const LocaleTag &locale);

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_store;
    LocaleTag m_locale;
};

} // namespace vantorel
