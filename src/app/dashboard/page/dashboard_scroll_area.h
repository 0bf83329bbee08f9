#pragma once

#include <QPointer>
#include <QScrollArea>

class QPropertyAnimation;
class QToolButton;

namespace vantorel {

class BusyIndicator;

// The page's scrolling content. Pulling past the top (two wheel notches within a second, or a
// drag) asks for a refresh; the floating "Back to top" button scrolls up with an animation.
class DashboardScrollArea final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardScrollArea)
public:
    // How far past the top a pull must go before it refreshes (wheel units or pixels).
    static constexpr int kPullDistance = 240;
    // The wheel's notches of one pull come within this time of each other.
    static constexpr quint64 kPullWindowMs = 1000;
    static constexpr int kScrollToTopMs = 380;

    explicit DashboardScrollArea(QWidget *parent = nullptr);

    void setBackToTopVisible(bool visible);
    void setRefreshing(bool refreshing);
    // Animated, as the "Back to top" button does it.
    void scrollToTop();
    void jumpToTop();
    int offset() const;

Q_SIGNALS:
    void refreshRequested();
    void offsetChanged(int offset);

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlays();
    void pulled(int distance);

    QToolButton *m_backToTop = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    int m_pull = 0;
    quint64 m_pullAt = 0;
    int m_dragStartY = -1;
    bool m_refreshing = false;
};

} // namespace vantorel
