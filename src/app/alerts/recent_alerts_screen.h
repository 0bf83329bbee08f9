#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class KeyedSlot;
class RecentAlertsController;
struct AppServices;

// "Recent Alerts": the announcements of the last 30 minutes, 6 hours or 24 hours, by coin, 50 to
// a page, with Refresh.
class RecentAlertsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentAlertsScreen)
public:
    RecentAlertsScreen(AppServices &services, int initialWindowMinutes, QWidget *parent = nullptr);
    ~RecentAlertsScreen() override;

    RecentAlertsController &controller() const { return *m_controller; }
    // Starts the first load; the constructor leaves it to the caller so tests can set a source.
    void start();

private:
    void render();

    RecentAlertsController *m_controller = nullptr;
    QToolButton *m_refresh = nullptr;
    KeyedSlot *m_symbolSlot = nullptr;
    QButtonGroup *m_windows = nullptr;
    QStackedLayout *m_body = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_page = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
};

} // namespace vantorel
