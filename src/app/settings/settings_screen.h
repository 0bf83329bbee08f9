#pragma once

#include <QWidget>

namespace vantorel {

class ScreenFrame;
struct AppServices;

// The settings hub. For now it lists the account screens; the personal preference screens join
// it as they are built.
class SettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsScreen)
public:
    explicit SettingsScreen(AppServices &services, QWidget *parent = nullptr);
    ~SettingsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
