#pragma once

#include <QWidget>

namespace vantorel {

class ScreenFrame;

// The MACD Profile Settings screen. For now its frame over "Coming soon": the profile settings come
// with the MACD insights.
class MacdProfileSettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdProfileSettingsScreen)
public:
    explicit MacdProfileSettingsScreen(QWidget *parent = nullptr);
    ~MacdProfileSettingsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
