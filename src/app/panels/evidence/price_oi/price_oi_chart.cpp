/*
 * Shows the controller's rows as two lines with dots, axes and an info box in a plot that scrolls
 * sideways. render() compares the controller's fields with what was last drawn, rebuilds the data
 * only on a change, and then updates selection, overlays and the jump to the newest rows. The
 * scroll bar holds the horizontal offset, and applyTransform turns it into the pane's transform.
 * Mouse input goes to the controller as selection, drag and scroll, and the selection is drawn
 * when render() next reads the fields.
 */
#include "panels/evidence/price_oi/price_oi_chart.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/base/axis_pane_view.h"
#include "chart/base/chart_busy_indicator.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pointer_event.h"
#include "chart/base/chart_theme.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/pointer_tests.h"
#include "chart/base/rules_pane_view.h"
#include "chart/base/time_scale.h"
#include "chart/base/touch_spots.h"
#include "chart/base/view_transform_controller.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/price_oi/price_oi_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// In applyData the left and bottom paddings come on top of the room for axis titles; the right and
// top ones stand alone.
constexpr double kPadLeft = 8;
constexpr double kPadRight = 14;
constexpr double kPadY = 10;
constexpr double kLineWidth = 2.2;
constexpr int kTweenFrameMs = 16;
constexpr int kSpinner = 14;
constexpr int kInfoTop = 48;

// The counter is shared by all charts of this class, so no two themes they build carry the same
// generation.
quint64 nextThemeGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

LineStyle lineStyle(const QColor &colour, const QString &key)
{
    LineStyle style;
    style.colour = colour;
    style.width = kLineWidth;
    style.gaps = GapMode::Join;
    style.key = key;
    return style;
}

// HexArgb keeps the alpha, which the default name() drops; the info box needs it for its
// see-through background.
QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}
} // namespace

PriceOiChart::PriceOiChart(PriceOiController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_transform(std::make_unique<ViewTransformController>())
    , m_tweenTimer(new QTimer(this))
{
    setObjectName(u"price-oi-chart"_s);
    m_model = std::make_unique<ChartModel>(*m_transform);
    m_pane = &m_model->addPane(u"price-oi"_s);
    m_grid = &m_pane->addView<RulesPaneView>(PaneLayer::Base, 0);
    m_price = &m_pane->addView<LinePaneView>(10);
    m_oi = &m_pane->addView<LinePaneView>(11);
    m_dots = &m_pane->addView<MarksPaneView>(PaneLayer::Base, 20);
    m_zero = &m_pane->addView<RulesPaneView>(PaneLayer::Base, 30);
    m_axes = &m_pane->addView<AxisPaneView>(40);
    // Hover changes only the overlay.
    m_marker = &m_pane->addView<RulesPaneView>(PaneLayer::Overlay, 50);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chart = new ChartPaneWidget(*m_pane, this);
    m_chart->setObjectName(u"price-oi-chart-plot"_s);
    // Without tracking, moves arrive only while a button is down, and hovering could not select a
    // row.
    m_chart->setMouseTracking(true);
    // Mouse events go to this child and not to the chart widget, so eventFilter picks them up
    // there.
    m_chart->installEventFilter(this);
    column->addWidget(m_chart, 1);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(u"price-oi-chart-scroll"_s);
    column->addWidget(m_scroll);
    connect(m_scroll, &QScrollBar::valueChanged, this, &PriceOiChart::onScrolled);
    // setRange inside applyTransform triggers this too. By then the range and page step already
    // match, so the nested call does not set them again.
    connect(m_scroll, &QScrollBar::rangeChanged, this, [this] { applyTransform(); });

    // The info box and the spinner are children of the plot outside any layout; placeOverlays
    // positions them by hand.
    m_info = new QLabel(m_chart);
    m_info->setObjectName(u"price-oi-chart-info"_s);
    m_info->setTextFormat(Qt::RichText);
    // The box covers part of the plot, so mouse input has to pass through it for the rows
    // underneath to stay reachable.
    m_info->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_info->setWordWrap(true);
    m_spinner = makeChartBusyIndicator(kSpinner, m_chart);
    m_spinner->setObjectName(u"price-oi-chart-spinner"_s);
    m_spinner->hide();

    m_tweenTimer->setInterval(kTweenFrameMs);
    connect(m_tweenTimer, &QTimer::timeout, this, &PriceOiChart::stepTween);
}

PriceOiChart::~PriceOiChart()
{
    // The widget lets go of its pane before the model goes.
    delete m_chart;
    m_chart = nullptr;
}

double PriceOiChart::plotWidth() const
{
    return m_pane->geometry().plotWidth();
}

// The pan offset in pixels, 0 at the oldest rows and maxExtent() at the newest.
double PriceOiChart::offset() const
{
    return m_scroll->value();
}

double PriceOiChart::maxExtent() const
{
    return m_scroll->maximum();
}

// The order of the steps matters: m_rows must be current before renderSelection looks up a row in
// it, and the info box needs its text before placeOverlays measures it.
void PriceOiChart::render()
{
    const PriceOiFields &f = m_controller.fields();
    const QString style = QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice()))
                          + u'-' + appLanguageLocaleName(currentAppLanguage());
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    if (restyled) {
        const ThemeTokens &theme = appliedTheme();
        m_model->setTheme(ChartTheme::from(theme, priceOiTone::rising(), priceOiTone::falling(), nextThemeGeneration()));
        m_price->setStyle(lineStyle(priceOiTone::cyan, u"price-oi-price"_s));
        m_oi->setStyle(lineStyle(priceOiTone::amber, u"price-oi-oi"_s));
        m_info->setStyleSheet(u"QLabel { background: %1; color: %2; padding: 6px 8px; border-radius: 6px; }"_s.arg(
            hex(withOpacity(theme.surface, 0.72)), hex(theme.onSurface)));
    }
    // A restyle also goes through applyData, because the grid, dots and axis titles carry theme
    // colours fixed when they are built.
    if (restyled || f.rows != m_rows) {
        // Lines tween only between two non-empty sets of the same length, where each point has an
        // old value to move from. When the count changes, as when older rows are added in front,
        // the same index means another row, so the lines snap instead.
        const bool animate = m_rows && !m_rows->isEmpty() && f.rows && f.rows->size() == m_rows->size();
        m_rows = f.rows;
        m_data = priceOiChartData(*m_rows);
        ++m_dataChanges;
        applyData(animate && !restyled);
    }
    m_spinner->setVisible(f.loadingOlderHistory);
    renderSelection();
    placeOverlays();
    scheduleFollowLatest();
}

// Hands m_data to the pane: ranges, paddings, grid, dots, axis titles and line values. The
// transform comes last because new paddings change the plot width it is computed from.
void PriceOiChart::applyData(bool animate)
{
    const ThemeTokens &theme = appliedTheme();
    const int n = int(m_rows->size());
    m_model->setTimeAxis(n, 0, m_data.xMax);
    // The range is symmetric, so the zero line stays at mid-height whatever the data.
    m_pane->setValueRange(-m_data.range, m_data.range);
    const QSizeF screen = windowLayoutSize(this);
    // Starts from the present geometry, so members not set here keep their values.
    PaneGeometry geometry = m_pane->geometry();
    geometry.left = kPadLeft + wideLayoutScale(screen, 42);
    geometry.right = kPadRight;
    geometry.top = kPadY;
    geometry.bottom = kPadY + wideLayoutScale(screen, 28);
    if (!(geometry == m_pane->geometry()))
        m_pane->setGeometry(geometry);

    std::vector<Rule> grid;
    // Five lines from -2 to 2 steps: a step of 5 puts them at -10, -5, 0, 5 and 10.
    for (int k = -2; k <= 2; ++k)
        grid.push_back({.orientation = RuleOrientation::Horizontal,
                        .at = k * m_data.gridStep,
                        .colour = withOpacity(theme.outlineVariant, 0.45),
                        .width = 2});
    m_grid->setRules(std::move(grid));
    m_zero->setRules({{.orientation = RuleOrientation::Horizontal, .at = 0, .colour = theme.onSurfaceVariant, .width = 1.1}});

    std::vector<IndexedMark> dots;
    dots.reserve(m_data.regimeDots.size());
    // The dots take the final price values and not the tweened ones, so during an animation they
    // already stand where the line will end. Each index must lie within m_data.price.
    for (const auto &[index, colour] : m_data.regimeDots)
        dots.push_back({.index = index,
                        .value = m_data.price[std::size_t(index)],
                        .mark = PointMark{.shape = MarkShape::Circle, .colour = colour, .size = 9,
                                          .ringColour = theme.surface, .ringWidth = 1.5},
                        .key = u"price-oi-dot:"_s + QString::number(index)});
    m_dots->setMarks(std::move(dots));

    // The titles are fixed per data change: the axis only asks for what is visible.
    const double fontSize = scaledFontSize(screen, 10);
    const QColor muted = theme.onSurfaceVariant;
    AxisDefinition left;
    left.side = AxisSide::Left;
    left.reserved = wideLayoutScale(screen, 42);
    left.interval = m_data.gridStep;
    left.label = [fontSize, muted](double value, const AxisFacts &) -> std::optional<AxisLabel> {
        return AxisLabel{.text = leftPercentTitle(value), .fontSize = fontSize, .colour = muted};
    };
    AxisDefinition bottom;
    bottom.side = AxisSide::Bottom;
    bottom.reserved = wideLayoutScale(screen, 28);
    bottom.interval = double(m_data.titleEvery);
    bottom.gap = 8;
    // The label callback outlives this call, so it holds its own copy and does not reach back into
    // the widget.
    const PriceOiRows rows = m_rows;
    bottom.label = [rows, fontSize, muted](double value, const AxisFacts &) -> std::optional<AxisLabel> {
        const long index = std::lround(value);
        // Only whole row positions get a title: 12.0 passes, 12.5 is half a row off and stays
        // blank, as does a position before the first or after the last row.
        if (std::abs(value - double(index)) > 1e-6 || index < 0 || index >= rows->size())
            return std::nullopt;
        return AxisLabel{.text = shortTimestampLabel(rows->at(index).value(u"timestamp"_s).toVariant()),
                         .fontSize = fontSize,
                         .colour = muted};
    };
    m_axes->setAxes({left, bottom});

    if (animate) {
        m_tweens[0].setTarget(m_data.price);
        m_tweens[1].setTarget(m_data.oi);
    } else {
        m_tweens[0].snapTo(m_data.price);
        m_tweens[1].snapTo(m_data.oi);
    }
    // The first step runs at once, so snapped values are drawn without the timer, which starts
    // only if a line is still moving.
    stepTween();
    if (m_tweens[0].isAnimating() || m_tweens[1].isAnimating())
        m_tweenTimer->start();
    applyTransform();
}

// Called by applyData and by each timer tick; it stops the timer once both lines have arrived.
void PriceOiChart::stepTween()
{
    m_price->setValues(makeSeries(m_tweens[0].current()));
    m_oi->setValues(makeSeries(m_tweens[1].current()));
    if (!m_tweens[0].isAnimating() && !m_tweens[1].isAnimating())
        m_tweenTimer->stop();
}

// Derives scroll range and transform from the row count, the plot width and the scroll value. It
// runs after changes to any of these and may be called repeatedly, since the bar is touched only
// when its range or page step differs.
void PriceOiChart::applyTransform()
{
    const double plot = plotWidth();
    const int n = m_rows ? int(m_rows->size()) : 0;
    // Before the first layout there is no width to divide by below; a later resize calls this
    // again.
    if (plot <= 0)
        return;
    // The canvas is 18 px per row or the viewport, whichever is wider; the plot inside it keeps
    // the same paddings and axis.
    const PaneGeometry &g = m_pane->geometry();
    // Example: 100 rows of 18 px give a canvas of 1800 px; less paddings of 50 and 14 that leaves
    // 1736. In a plot 536 px wide the scroll range is then 1200 and the scale about 3.24.
    const double content = std::max(plot, n * kRowWidth - g.left - g.right);
    const int extent = int(std::ceil(content - plot));
    if (m_scroll->maximum() != extent || m_scroll->pageStep() != int(plot)) {
        // setRange can clamp the value and so emit valueChanged. The flag keeps onScrolled from
        // reporting that to the controller as a scroll.
        m_adjustingScroll = true;
        m_scroll->setPageStep(int(plot));
        m_scroll->setSingleStep(int(kRowWidth));
        m_scroll->setRange(0, std::max(extent, 0));
        m_adjustingScroll = false;
    }
    m_scroll->setVisible(extent > 0);
    // A scroll value of v shifts the content by -v pixels, so at the maximum the right end of the
    // content meets the plot's right edge to within a pixel.
    m_transform->setValue(ViewTransform::uniform(content / plot, -double(m_scroll->value())).withTx(-double(m_scroll->value())));
}

void PriceOiChart::onScrolled(int value)
{
    Q_UNUSED(value);
    // The transform follows the bar in either case; only the report to the controller is skipped
    // during a range adjustment.
    applyTransform();
    if (m_adjustingScroll)
        return;
    m_controller.onPriceOiScroll(offset(), maxExtent());
}

// render() and resizes may ask many times within a frame; scrollToEndScheduled lets only one jump
// wait at a time. Waiting for the frame gives a pending layout time to settle the plot width.
void PriceOiChart::scheduleFollowLatest()
{
    const PriceOiFields &f = m_controller.fields();
    if (!f.followLatest || f.scrollToEndScheduled)
        return;
    m_controller.update([](PriceOiFields &fields) { fields.scrollToEndScheduled = true; });
    // The chart may be deleted before the frame comes, and the guarded pointer then turns the step
    // into nothing.
    QPointer self(this);
    runAfterFrame(this, [self] {
        if (self)
            self->jumpToLatestAfterFrame();
    });
}

void PriceOiChart::jumpToLatestAfterFrame()
{
    PriceOiController &c = m_controller;
    // Cleared before the early returns below. Otherwise a jump that finds the chart hidden would
    // leave the flag set and block later ones.
    c.update([](PriceOiFields &fields) { fields.scrollToEndScheduled = false; });
    // Following may have ended or the panel closed while the step waited, so the conditions are
    // tested again.
    if (!c.shown() || !c.fields().followLatest || !isVisible())
        return;
    // Brings the scroll range up to date first, since the maximum read next is the jump's target.
    applyTransform();
    if (m_scroll->value() >= m_scroll->maximum())
        return;
    // Set before setValue, which reaches the controller through onScrolled at once, so that the
    // jump can be told from a scroll by the user. It is lifted one frame later.
    c.update([](PriceOiFields &fields) { fields.suppressScrollEvents = true; });
    m_scroll->setValue(m_scroll->maximum());
    QPointer self(this);
    runAfterFrame(this, [self] {
        if (self)
            self->m_controller.update([](PriceOiFields &fields) { fields.suppressScrollEvents = false; });
    });
}

// Maps a point in plot widget coordinates to the row nearest to it horizontally, or to none when
// there are no rows or none lies within kTouchThreshold.
std::optional<int> PriceOiChart::rowAt(QPointF point) const
{
    const int n = m_rows ? int(m_rows->size()) : 0;
    if (n == 0)
        return std::nullopt;
    const QRectF plot = m_pane->geometry().plotRect();
    const TimeScale scale = m_model->timeScale(plot.width());
    const double at = scale.toIndex(PixelX(point.x() - plot.left())).value;
    // The two rows around the pointer are the only candidates: no walk over the visible rows.
    HitSeries candidates{.key = u"price-oi"_s};
    // A pointer at 7.4 gets rows 7 and 8 as candidates. At or beyond the last row both clamp to n
    // - 1, which leaves a single candidate.
    const int first = std::clamp(int(std::floor(at)), 0, n - 1);
    const int last = std::clamp(first + 1, 0, n - 1);
    candidates.firstIndex = first;
    for (int i = first; i <= last; ++i) {
        candidates.xs.push_back(scale.toPixel(BarIndex(double(i))).value + plot.left());
        // Each candidate takes the pointer's own y, so only the horizontal distance counts and a
        // row can be hit at any height.
        candidates.ys.push_back(point.y());
    }
    const TouchResponse response = findTouchedSpots({candidates}, point, kTouchThreshold);
    if (response.isEmpty())
        return std::nullopt;
    return std::clamp(response.spots.front().index, 0, n - 1);
}

// The way back from rowAt: the row's x at the present pan and zoom, with y at the middle of the
// plot because a row spans its full height.
QPointF PriceOiChart::pointOfRow(int index) const
{
    const QRectF plot = m_pane->geometry().plotRect();
    const TimeScale scale = m_model->timeScale(plot.width());
    return {scale.toPixel(BarIndex(double(index))).value + plot.left(), plot.center().y()};
}

void PriceOiChart::renderSelection()
{
    const PriceOiFields &f = m_controller.fields();
    const int n = m_rows ? int(m_rows->size()) : 0;
    // An index outside the present rows, for instance one kept from a longer list, counts as no
    // selection.
    const std::optional<int> selected =
        f.selectedRowIndex && *f.selectedRowIndex >= 0 && *f.selectedRowIndex < n ? f.selectedRowIndex : std::nullopt;
    const ThemeTokens &theme = appliedTheme();
    if (selected != m_shownMarker) {
        m_shownMarker = selected;
        if (selected) {
            m_markerText = shortTimestampLabel(m_rows->at(*selected).value(u"timestamp"_s).toVariant());
            RuleLabel label{.text = m_markerText,
                            .style = LabelStyle{.fontSize = scaledFontSize(windowLayoutSize(this), 10),
                                                .weight = 600,
                                                .colour = theme.onPrimary,
                                                .fill = theme.primary,
                                                .radius = 4,
                                                .padX = 4,
                                                .padY = 2},
                            .placement = RuleLabelPlacement::BottomCentre,
                            .key = u"price-oi-marker-label"_s};
            m_marker->setRules({{.orientation = RuleOrientation::Vertical,
                                 .at = double(*selected),
                                 .colour = withOpacity(theme.onSurfaceVariant, 0.7),
                                 .width = 1,
                                 .dash = DashPattern{4, 4},
                                 .label = label,
                                 .key = u"price-oi-marker"_s}});
        } else {
            m_markerText.clear();
            m_marker->setRules({});
        }
    }
    if (n == 0) {
        m_info->hide();
        return;
    }
    // Without a selection the box describes the last row, the newest one.
    const QJsonObject &row = m_rows->at(selected.value_or(n - 1));
    QStringList lines;
    for (const PriceOiInfoLine &line : chartInfoLines(AppLocalizations::current(), row)) {
        QString html;
        for (const PriceOiInfoPiece &piece : line) {
            // Escaping has to come first, or it would turn the inserted entities into visible
            // text. They are needed because rich text collapses runs of spaces.
            QString span = piece.text.toHtmlEscaped().replace(u"  "_s, u"&nbsp;&nbsp;"_s);
            if (piece.semiBold)
                span = u"<b>"_s + span + u"</b>"_s;
            if (piece.colour)
                span = u"<span style=\"color:%1\">%2</span>"_s.arg(piece.colour->name(), span);
            html += span;
        }
        lines.append(html);
    }
    const QString text = lines.join(u"<br>"_s);
    // Setting rich text makes the label parse and lay it out again, so equal text is not set a
    // second time.
    if (text != m_infoText) {
        m_infoText = text;
        m_info->setText(u"<div style=\"line-height:130%\">"_s + text + u"</div>"_s);
        QFont font = m_info->font();
        font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), 10)));
        m_info->setFont(font);
    }
    m_info->show();
}

void PriceOiChart::placeOverlays()
{
    const int width = std::min(m_chart->width() - 8, 280);
    // A plot 200 px wide gives a box of 192, and one of 600 px stays at the limit of 280. The
    // width is fixed before adjustSize so that the height fits the wrapped text.
    m_info->setFixedWidth(std::max(width, 120));
    m_info->adjustSize();
    m_info->move(m_chart->width() - m_info->width(), kInfoTop);
    m_info->raise();
    m_spinner->move(m_chart->width() - kSpinner - 4, m_chart->height() - kSpinner - 4);
    m_spinner->raise();
}

void PriceOiChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyTransform();
    placeOverlays();
    // A new width moves the end: the newest rows stay in view while following.
    scheduleFollowLatest();
}

// Reads the plot's events without consuming them: the base filter returns false, so the plot still
// handles each one itself.
bool PriceOiChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_chart)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The filter runs before the plot handles its own resize, when the pane still has the old
        // geometry. The zero timer puts the transform after it.
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self)
                self->applyTransform();
        });
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The start point for the first dx; each later move of the drag replaces it, so dx is the
        // step since the last event and not the whole way.
        m_lastDrag = mouse->position();
        const int buttons = (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0;
        if (isPrimaryPointer(PointerKind::Mouse, buttons)) {
            m_pull.begin(ChartPaneWidget::kMousePointer);
            m_controller.update([](PriceOiFields &f) {
                f.dragPointer = ChartPaneWidget::kMousePointer;
                f.dragDistance = 0;
                f.dragRequestedHistory = false;
            });
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int buttons = (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0;
        if (m_pull.active()) {
            const double dx = mouse->position().x() - m_lastDrag.x();
            m_lastDrag = mouse->position();
            // The button can come up without a release event arriving here. The first move without
            // it then ends the drag and does not pan.
            if (!isPrimaryPointer(PointerKind::Mouse, buttons)) {
                m_pull.reset();
                m_controller.resetChartDrag();
            } else {
                // The drag pans the rows; at the start it pulls older ones.
                const double at = offset();
                const bool pull = m_pull.onMove(ChartPaneWidget::kMousePointer, PointerKind::Mouse, buttons, dx, at);
                m_controller.update([this](PriceOiFields &f) {
                    f.dragDistance = m_pull.dragDistance();
                    // Once the pull has fired, the flag stays set through the following moves of
                    // this drag.
                    f.dragRequestedHistory = f.dragRequestedHistory || m_pull.fired();
                });
                if (pull)
                    m_controller.loadOlderPriceOiHistory(at);
                // Moving right by 10 px lowers the offset by 10, so the content follows the
                // pointer and older rows come in. The bar's own range stops the pan at both ends.
                m_scroll->setValue(m_scroll->value() - int(std::lround(dx)));
            }
        }
        // Runs for hovering and dragging alike, after the pan, so the row is looked up at the new
        // offset.
        m_controller.selectRow(rowAt(mouse->position()));
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pull.reset();
        m_controller.resetChartDrag();
        // Clearing the selection removes the marker and returns the info box to the newest row;
        // leaving the plot does the same.
        m_controller.selectRow(std::nullopt);
        break;
    case QEvent::Leave:
        m_controller.selectRow(std::nullopt);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
