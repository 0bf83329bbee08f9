/*
 * Keeps a row of legend, spinner and time in step with a few stored settings. Each setter stores
 * its value and then calls render(), which decides from all of them and the window width what is
 * visible; a new legend or a change of its scrolling passes through placeLegend() first. When
 * m_empty is set the bar does not hide itself but reports a size of zero. The time's width limit
 * depends on the bar's own width, so capTime() also runs on every resize.
 */
#include "dashboard/panel_kit/panel_status_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "dashboard/panel_kit/panel_meta_chip.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/busy_indicator.h"

namespace vantorel {
namespace {
constexpr int kNarrowWindow = 600;
constexpr double kTimeShare = 0.45;
constexpr int kSpinnerSize = 13;
constexpr int kSpinnerStroke = 2;
constexpr int kSpinnerGap = 6;
} // namespace

PanelStatusBar::PanelStatusBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_legendArea(new QWidget(this))
    , m_legendLayout(new QHBoxLayout(m_legendArea))
    , m_spinnerBox(new QWidget(this))
    , m_spinner(new BusyIndicator(kSpinnerSize, kSpinnerStroke, m_spinnerBox))
    , m_time(new PanelMetaChip(lastRefreshedLabel(), {}, this))
{
    m_row->setSpacing(0);
    m_legendLayout->setContentsMargins(0, 0, 0, 0);
    m_legendLayout->setSpacing(0);
    // The legend takes what the spinner and the time leave, whatever it would like.
    m_legendArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *spinnerLayout = new QHBoxLayout(m_spinnerBox);
    // The gap belongs to the spinner's box, so it disappears together with the spinner.
    spinnerLayout->setContentsMargins(0, 0, kSpinnerGap, 0);
    spinnerLayout->addWidget(m_spinner);
    m_row->addWidget(m_legendArea, 1);
    m_row->addWidget(m_spinnerBox, 0, Qt::AlignVCenter);
    m_row->addWidget(m_time, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Created before the first render(), which reads the window width from it.
    m_watch = new WindowSizeWatch(this, [this] {
        if ((m_watch->windowWidth() < kNarrowWindow) != m_narrow)
            render();
    });
    render();
}

void PanelStatusBar::setShowLegend(bool show)
{
    m_showLegend = show;
    render();
}

void PanelStatusBar::setLastRefreshed(std::optional<QString> text)
{
    m_lastRefreshed = std::move(text);
    render();
}

void PanelStatusBar::setLegend(QWidget *legend)
{
    // Passing the same legend again must stop here, as the delete below would destroy it.
    if (legend == m_legend)
        return;
    delete m_legend;
    m_legend = legend;
    placeLegend();
    render();
}

void PanelStatusBar::setRefreshing(bool refreshing)
{
    m_refreshing = refreshing;
    render();
}

void PanelStatusBar::setLegendScrolls(bool scrolls)
{
    if (scrolls == m_legendScrolls)
        return;
    m_legendScrolls = scrolls;
    placeLegend();
    render();
}

void PanelStatusBar::setOuterSpacing(const QMargins &spacing)
{
    m_spacing = spacing;
    render();
}

void PanelStatusBar::placeLegend()
{
    if (m_scroll) {
        // A scroll area deletes the widget it holds, so a legend that is to be kept is taken out
        // first.
        if (m_scroll->widget() == m_legend)
            m_scroll->takeWidget();
        delete m_scroll;
        m_scroll = nullptr;
    }
    if (!m_legend)
        return;
    if (m_legendScrolls) {
        m_scroll = new QScrollArea(m_legendArea);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->setWidget(m_legend);
        // As high as the legend and the bar that may appear under it.
        m_scroll->setFixedHeight(m_legend->sizeHint().height() + m_scroll->horizontalScrollBar()->sizeHint().height());
        m_legendLayout->addWidget(m_scroll);
    } else {
        // setParent() hides the widget, so the callers run render() afterwards to show it again if
        // it is due.
        m_legend->setParent(m_legendArea);
        m_legendLayout->addWidget(m_legend);
    }
}

void PanelStatusBar::render()
{
    m_narrow = m_watch->windowWidth() < kNarrowWindow;
    const bool hasTime = m_lastRefreshed.has_value();
    // With the legend off, a window of 500 empties the bar even when a time is set or a refresh
    // runs; at 700 either of them keeps it.
    m_empty = (m_narrow && !m_showLegend) || (!m_showLegend && !hasTime && !m_refreshing);

    const bool legendShown = !m_empty && m_showLegend && m_legend;
    if (m_legend)
        m_legend->setVisible(legendShown);
    if (m_scroll)
        m_scroll->setVisible(legendShown);
    // The empty legend area still takes the free width, which keeps the time at the right end.
    m_legendArea->setVisible(!m_empty);
    m_spinnerBox->setVisible(!m_empty && m_refreshing);
    m_time->setVisible(!m_empty && hasTime);
    if (hasTime) {
        // The bar outlives a language switch; its label follows at the next refresh.
        m_time->setLabel(lastRefreshedLabel());
        m_time->setValue(*m_lastRefreshed);
    }
    m_row->setContentsMargins(m_empty ? QMargins() : m_spacing);
    capTime();
    updateGeometry();
}

void PanelStatusBar::capTime()
{
    // At a width of 500 with 10 on each side, 480 is available and the time gets at most 216. The
    // lower bound of 0 covers a bar narrower than its spacing.
    const int available = width() - m_spacing.left() - m_spacing.right();
    m_time->setMaximumWidth(std::max(0, int(available * kTimeShare)));
}

QSize PanelStatusBar::sizeHint() const
{
    // Combined with the fixed vertical policy, this takes no height from the panel while the bar
    // is empty.
    return m_empty ? QSize(0, 0) : QWidget::sizeHint();
}

QSize PanelStatusBar::minimumSizeHint() const
{
    return m_empty ? QSize(0, 0) : QWidget::minimumSizeHint();
}

void PanelStatusBar::resizeEvent(QResizeEvent *event)
{
    capTime();
    QWidget::resizeEvent(event);
}

} // namespace vantorel
