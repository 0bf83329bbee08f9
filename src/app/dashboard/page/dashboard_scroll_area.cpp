/*
 * Adds pull-to-refresh, a floating button and a spinner to a vertical scroll area. Wheel and mouse
 * events are seen first in viewportEvent: wheel steps add up in m_pull, a drag is measured from
 * m_dragStartY, and either ends in refreshRequested. The owner answers by calling setRefreshing,
 * which shows or hides the spinner. The scroll bar's value is the one source of the offset, for
 * the animation as well as for the signals.
 */
#include "dashboard/page/dashboard_scroll_area.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "dashboard/page/dashboard_texts.h"
#include "foundation/values/ease_out_cubic.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

DashboardScrollArea::DashboardScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"dashboard_scroll"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DashboardScrollArea::offsetChanged);

    // A child of the scroll area rather than of its content, so the button stays in place while
    // the content moves.
    m_backToTop = new EnterToolButton(this);
    m_backToTop->setObjectName(u"back_to_top_button"_s);
    m_backToTop->setFixedSize(40, 40);
    m_backToTop->setIconSize(QSize(22, 22));
    m_backToTop->setFocusPolicy(Qt::StrongFocus);
    m_backToTop->hide();
    connect(m_backToTop, &QToolButton::clicked, this, &DashboardScrollArea::scrollToTop);

    m_spinner = new BusyIndicator(22, 2, this);
    m_spinner->setObjectName(u"pull_refresh_indicator"_s);
    m_spinner->hide();
}

int DashboardScrollArea::offset() const
{
    return verticalScrollBar()->value();
}

void DashboardScrollArea::setBackToTopVisible(bool visible)
{
    // Icon, texts and colours are set at each showing, so the button takes the theme applied at
    // that moment.
    if (visible) {
        const ThemeTokens &theme = appliedTheme();
        m_backToTop->setIcon(glyphIcon(Glyph::VerticalAlignTop, theme.onSecondaryContainer));
        m_backToTop->setToolTip(dashboardText::backToTop());
        m_backToTop->setAccessibleName(dashboardText::backToTop());
        // The radius of 20 is half the fixed size of 40, which makes the button a circle.
        m_backToTop->setStyleSheet(u"QToolButton { background-color: %1; border: none; border-radius: 20px; }"_s
                                       .arg(theme.secondaryContainer.name()));
        placeOverlays();
        m_backToTop->raise();
    }
    m_backToTop->setVisible(visible);
}

void DashboardScrollArea::setRefreshing(bool refreshing)
{
    m_refreshing = refreshing;
    placeOverlays();
    m_spinner->setVisible(refreshing);
    if (refreshing)
        m_spinner->raise();
}

void DashboardScrollArea::scrollToTop()
{
    // Two running animations would both drive the scroll bar. The QPointer turns null once a
    // stopped animation has been deleted, hence the test.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation->setDuration(kScrollToTopMs);
    animation->setEasingCurve(easeOutCubic());
    animation->setStartValue(verticalScrollBar()->value());
    animation->setEndValue(0);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DashboardScrollArea::jumpToTop()
{
    // A running animation would overwrite the jump at its next step.
    if (m_animation)
        m_animation->stop();
    verticalScrollBar()->setValue(0);
}

void DashboardScrollArea::pulled(int distance)
{
    // A common wheel notch reports 120, so two make 120 + 120 = 240 and reach kPullDistance; finer
    // steps simply need more events.
    m_pull += distance;
    if (m_pull < kPullDistance)
        return;
    m_pull = 0;
    Q_EMIT refreshRequested();
}

bool DashboardScrollArea::viewportEvent(QEvent *event)
{
    // Also true when the content is too short to scroll, so a pull works there as well.
    const bool atTop = verticalScrollBar()->value() == 0;
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->angleDelta().y();
        if (atTop && dy > 0) {
            // Notches far apart are separate nudges, not one pull.
            if (m_pull > 0 && wheel->timestamp() - m_pullAt > kPullWindowMs)
                m_pull = 0;
            // The window runs from the latest step, not the first: steps of 80 at 0, 900 and 1800
            // ms still add up to 240 and refresh.
            m_pullAt = wheel->timestamp();
            pulled(dy);
            return true;
        }
        m_pull = 0;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // -1 means no drag is being followed, so a press that starts further down the page cannot
        // become a pull.
        m_dragStartY = atTop && mouse->button() == Qt::LeftButton ? int(mouse->position().y()) : -1;
        m_pull = 0;
        break;
    }
    case QEvent::MouseMove:
        if (m_dragStartY >= 0) {
            const int distance = int(static_cast<QMouseEvent *>(event)->position().y()) - m_dragStartY;
            // A drag needs half the distance, 120 pixels: pressed at y 50, it fires at y 170.
            // Clearing the start keeps one drag from firing twice.
            if (distance >= kPullDistance / 2) {
                m_dragStartY = -1;
                Q_EMIT refreshRequested();
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragStartY = -1;
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

void DashboardScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeOverlays();
}

void DashboardScrollArea::placeOverlays()
{
    // The viewport's geometry is in the same coordinates as the overlays' positions.
    // QRect::right() is left + width - 1, so a viewport 800 wide at x 0 puts the button at 799 -
    // 40 - 16 = 743.
    const QRect area = viewport()->geometry();
    m_backToTop->move(area.right() - m_backToTop->width() - 16, area.bottom() - m_backToTop->height() - 16);
    m_spinner->move(area.center().x() - m_spinner->sizeHint().width() / 2, area.top() + 8);
}

} // namespace vantorel
