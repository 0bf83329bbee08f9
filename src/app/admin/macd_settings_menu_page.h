#pragma once

#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;

// The screen route of the alerts' Alert Controls, which the root registers.
inline const QString kAlertControlsRoute = QStringLiteral("alert_controls");

// The administration's "MACD Settings" menu: "Alert Controls", then "Profile Presets".
class MacdSettingsMenuPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdSettingsMenuPage)
public:
    explicit MacdSettingsMenuPage(AppServices &services, QWidget *parent = nullptr);
    ~MacdSettingsMenuPage() override;
};

// A menu page not built yet: its title bar over "Coming soon".
QWidget *adminPlaceholderPage(const QString &title, const QString &key);

} // namespace vantorel
