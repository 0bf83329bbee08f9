#pragma once

#include <QWidget>

namespace vantorel {

class DashboardPageState;
class KeyedSlot;

// Home: the pinned sections as chips (or the hint to pin some) above the Market Brief.
class HomeSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeSection)
public:
    HomeSection(DashboardPageState &state, QWidget *briefHost, QWidget *parent = nullptr);

private:
    void render();

    DashboardPageState &m_state;
    KeyedSlot *m_strip = nullptr;
};

} // namespace vantorel
