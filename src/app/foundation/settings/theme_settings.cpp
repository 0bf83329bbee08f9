/*
 * Holds the chosen theme mode and keeps its name in the preferences store. Construction does not
 * read the store, so the mode stays dark until load() runs. Both load() and an actual change end
 * in changed(), by which time themeMode() gives the new mode.
 */
#include "foundation/settings/theme_settings.h"

#include "foundation/settings/preferences_store.h"
#include "foundation/settings/setting_write.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kThemeModeKey = u"theme_mode"_s;
}

QString themeModeName(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::System: return u"system"_s;
    case AppThemeMode::Light: return u"light"_s;
    case AppThemeMode::Dark: break;
    }
    return u"dark"_s;
}

std::optional<AppThemeMode> themeModeFromName(const QString &name)
{
    for (AppThemeMode mode : {AppThemeMode::System, AppThemeMode::Light, AppThemeMode::Dark}) {
        if (themeModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

ThemeSettings::ThemeSettings(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void ThemeSettings::load()
{
    m_mode = themeModeFromName(m_store.getString(kThemeModeKey).value_or(QString())).value_or(AppThemeMode::Dark);
    Q_EMIT changed();
}

void ThemeSettings::setThemeMode(AppThemeMode mode)
{
    // Choosing the current mode again neither writes nor notifies, so it does not retry a store
    // that failed earlier.
    if (mode == m_mode)
        return;
    m_mode = mode;
    storeSettingText(m_store, kThemeModeKey, themeModeName(mode));
    Q_EMIT changed();
}

} // namespace vantorel
