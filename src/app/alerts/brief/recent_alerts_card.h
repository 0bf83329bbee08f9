#pragma once

#include <functional>

#include <QJsonObject>
#include <QList>

#include "alerts/brief/brief_source_bar.h"

class QToolButton;

namespace vantorel {

// The five newest announcements of the chosen window (30 minutes, 6 or 24 hours), how many
// there are, and the way to the full Recent Alerts screen.
class RecentAlertsCard final : public BriefCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentAlertsCard)
public:
    static constexpr int kShown = 5;

    RecentAlertsCard(std::function<void(int minutes)> onWindowChosen, std::function<void()> onViewAll,
                     QWidget *parent = nullptr);

    void setInputs(const QList<QJsonObject> &items, int windowMinutes);
    // The window the picker's menu opens on: the window when it is one of the three, else 30.
    static int pickerValue(int windowMinutes);

private:
    void render();

    std::function<void(int)> m_onWindowChosen;
    std::function<void()> m_onViewAll;
    QList<QJsonObject> m_items;
    int m_windowMinutes = 30;
};

} // namespace vantorel
