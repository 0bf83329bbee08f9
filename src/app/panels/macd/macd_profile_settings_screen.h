#pragma once

#include <QWidget>

namespace vantorel {

class ScreenTitleBar;

// The MACD Profile Settings screen. For now only its title bar: the profile settings come with
// the MACD insights.
class MacdProfileSettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdProfileSettingsScreen)
public:
    explicit MacdProfileSettingsScreen(QWidget *parent = nullptr);
    ~MacdProfileSettingsScreen() override;

private:
    ScreenTitleBar *m_titleBar = nullptr;
};

} // namespace vantorel
