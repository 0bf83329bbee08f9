#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class TelegramSettingsController;

// The language of the messages posted to every shared Telegram channel, for staff.
class TelegramSettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramSettingsScreen)
public:
    explicit TelegramSettingsScreen(AppServices &services, QWidget *parent = nullptr);
    ~TelegramSettingsScreen() override;

    TelegramSettingsController &controller() const;

private:
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
