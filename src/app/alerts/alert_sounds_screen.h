#pragma once

#include <QWidget>

namespace vantorel {

class ScreenFrame;

// The Alert Sounds settings screen. For now only its frame and title: the sound settings come with the
// alerts.
class AlertSoundsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundsScreen)
public:
    explicit AlertSoundsScreen(QWidget *parent = nullptr);
    ~AlertSoundsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
