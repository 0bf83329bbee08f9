#pragma once

#include <optional>

#include <QObject>
#include <QString>

namespace vantorel {

class PreferencesStore;

// The user's theme choice; System follows the platform's light or dark appearance.
enum class AppThemeMode { System, Light, Dark };

// "system", "light", "dark".
QString themeModeName(AppThemeMode mode);
// Exact names only.
std::optional<AppThemeMode> themeModeFromName(const QString &name);

// The app-wide theme mode, stored on the device under "theme_mode". Dark until loaded.
class ThemeSettings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeSettings)
public:
    explicit ThemeSettings(PreferencesStore &store, QObject *parent = nullptr);

    AppThemeMode themeMode() const { return m_mode; }

    // The stored mode, dark when none or an unknown name is stored; always notifies.
    void load();
    // A different mode is taken, stored and announced; a failed write is logged and the mode
    // still applies.
    void setThemeMode(AppThemeMode mode);

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_store;
    AppThemeMode m_mode = AppThemeMode::Dark;
};

} // namespace vantorel
