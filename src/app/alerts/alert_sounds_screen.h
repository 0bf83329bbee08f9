#pragma once

#include <QWidget>

namespace vantorel {

class ScreenTitleBar;

// The Alert Sounds settings screen. For now only its title bar: the sound settings come with the
// alerts.
class AlertSoundsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundsScreen)
public:
    explicit AlertSoundsScreen(QWidget *parent = nullptr);
    ~AlertSoundsScreen() override;

private:
    ScreenTitleBar *m_titleBar = nullptr;
};

} // namespace vantorel
