/*
 * Shows the trend lanes as a scrolling column of charts under group titles, with one hover card
 * floating over the stack. Readings come in through setReadings, which lets a rebuild through only
 * for a new answer object; the rebuild turns them into a model and places one chart per lane.
 * Charts are kept per timeframe and move from one content widget to the next, while titles and
 * layout are made anew. The card is driven by the hover fields of the shared state: syncHover
 * reads them, and scrolling the list clears them.
 */
#include "panels/scanner/insights/trend_lanes_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "chart/base/hover_card_overlay.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/insights/lane_chart.h"
#include "panels/scanner/insights/scanner_insights_state.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCardMinWidth = 210;
constexpr int kCardMaxWidth = 280;
constexpr int kGroupGap = 6;

// The colour is read from the applied theme when the title is made, so it lasts until the next
// rebuild makes new titles.
QLabel *groupTitle(const QString &text)
{
    auto *title = new QLabel(text);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    title->setFont(font);
    title->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().primary.name()));
    return title;
}
} // namespace

TrendLanesView::TrendLanesView(ScannerSignalInsightsState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"scanner-analysis-lanes"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QWidget(this);
    m_stack->setObjectName(u"scanner-analysis-lanes-stack"_s);
    outer->addWidget(m_stack);
    auto *stackLayout = new QVBoxLayout(m_stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QScrollArea(m_stack);
    m_list->setObjectName(u"scanner-analysis-lanes-list"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stackLayout->addWidget(m_list);
    // Any scroll of the list takes the card away.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_state.clearHover(); });

    m_card = new QLabel();
    m_card->setObjectName(u"scanner-analysis-hover-card"_s);
    m_card->setTextFormat(Qt::PlainText);
    m_card->setWordWrap(true);
    m_hover = std::make_unique<HoverCardOverlay>(m_card, m_stack);
}

TrendLanesView::~TrendLanesView() = default;

// Null for a timeframe that never had a lane. A lane that has left the data is still found,
// because its chart stays in the map.
ChartPaneWidget *TrendLanesView::laneChart(const QString &timeframe) const
{
    LaneChart *lane = m_lanes.value(timeframe);
    return lane ? lane->chart() : nullptr;
}

// The answer's identity decides, not its content. Only a weak pointer is held, so the view does
// not keep an old answer alive.
void TrendLanesView::setReadings(const std::shared_ptr<const QJsonObject> &analysis, const QList<QJsonObject> &readings)
{
    // A null analysis leaves the weak pointer expired, so it builds each time. Without the expired
    // check, the null from lock would equal a null analysis and its readings would be dropped.
    if (!m_built.expired() && m_built.lock() == analysis)
        return;
    m_built = analysis;
    m_readings = readings;
    rebuild();
}

void TrendLanesView::rebuild()
{
    ++m_rebuilds;
    m_model = buildTrendLanes(m_readings);
    // The lanes live per timeframe so their charts keep their place; the groups are laid out anew.
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const LaneGroup &group : m_model.groups) {
        column->addSpacing(kGroupGap);
        column->addWidget(groupTitle(laneGroupTitle(group.kind)));
        for (const int index : group.lanes) {
            const LaneModel &lane = m_model.lanes[std::size_t(index)];
            LaneChart *chart = m_lanes.value(lane.timeframe);
            if (!chart) {
                chart = new LaneChart(m_state, lane.timeframe, m_stack);
                m_lanes.insert(lane.timeframe, chart);
            }
            column->addWidget(chart);
            // A parked chart was hidden explicitly, so it must be shown again when its timeframe
            // returns.
            chart->show();
            chart->setLane(lane, m_readings, m_model.axis);
        }
    }
    column->addStretch(1);
    // Lanes that left the data wait outside the list.
    for (auto it = m_lanes.begin(); it != m_lanes.end(); ++it) {
        // This must come before the old content is deleted: a chart still parented there would be
        // destroyed with it and leave a dangling pointer in the map.
        if (it.value()->parentWidget() != content) {
            it.value()->hide();
            it.value()->setParent(this);
        }
    }
    // Taking the old content out first keeps setWidget from deleting it on the spot; it goes
    // later, from the event loop.
    QWidget *old = m_list->takeWidget();
    m_list->setWidget(content);
    if (old)
        old->deleteLater();
}

void TrendLanesView::syncHover()
{
    const ScannerInsightsFields &fields = m_state.fields();
    // Both fields are needed: the reading gives the text and the position gives the place.
    if (!fields.hoveredReading || !fields.hoverPosition) {
        m_hover->hideCard();
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    const QSizeF screen = windowLayoutSize(this);
    const QString style = u"QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 8px; }"_s.arg(theme.inverseOnSurface.name(), theme.inverseSurface.name(),
                                                     theme.outlineVariant.name());
    // A window 300 wide gives 260, one 1000 wide is held at 280, and one 240 wide is held at 210.
    const int width = std::clamp(int(screen.width()) - 40, kCardMinWidth, kCardMaxWidth);
    // Styling a label costs more than a hover move may: only a new theme or size restyles it.
    if (style != m_cardStyle || width != m_card->width()) {
        m_cardStyle = style;
        QFont font = m_card->font();
        font.setPixelSize(qRound(scaledFontSize(screen, 10)));
        font.setWeight(QFont::DemiBold);
        m_card->setFont(font);
        m_card->setStyleSheet(style);
        m_card->setFixedWidth(width);
    }
    // The text wraps at the fixed width set above, so the height can be settled only now, before
    // the card is shown.
    m_card->setText(readingTooltip(*fields.hoveredReading));
    m_card->adjustSize();
    m_hover->showAt(*fields.hoverPosition);
}

} // namespace vantorel
