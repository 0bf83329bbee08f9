#pragma once

#include <functional>

#include <QList>
#include <QWidget>

namespace vantorel {

class ScreenFrame;
struct AppServices;

// An entry that a screen opening the hub adds to it (the dashboard's own settings).
struct SettingsEntry
{
    QString key;
    std::function<QString()> label;
    std::function<void()> open;
};

// The settings hub. For now it lists the account screens; the personal preference screens join
// it as they are built.
class SettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsScreen)
public:
    explicit SettingsScreen(AppServices &services, QList<SettingsEntry> extra = {}, QWidget *parent = nullptr);
    ~SettingsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
