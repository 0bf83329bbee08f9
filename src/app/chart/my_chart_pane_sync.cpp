// Keeps the price pane's views, the readout and the crosshair in step with the state.
#include "chart/my_chart_screen.h"

#include <QScrollArea>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/chart_drawings_follower.h"
#include "chart/indicators/indicator_panels_area.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_readout.h"
#include "chart/price_readout_view.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Do Vuvov's own green and red, picked by the rising-colour choice.
const QColor kChartGreen(0x4C, 0xAF, 0x50);
const QColor kChartRed(0xEF, 0x53, 0x50);

// Takes the generation from the caller, so a theme built for comparison does not count as a new
// one.
ChartTheme chartThemeOf(const QWidget *widget, quint64 generation)
{
    const MarketColors colours = marketColorsOf(widget);
    return ChartTheme::from(appliedTheme(), colours.risingColor(kChartGreen, kChartRed),
                            colours.fallingColor(kChartGreen, kChartRed), generation);
}

} // namespace

// Gathers everything the pane's assembler, the drawing tools, the SMC layer and the readout need
// into one frame, so all four work from the same state. Though const, it rebinds m_overlays to the
// current payload.
PricePaneFrame MyChartScreen::frameOf() const
{
    const MyChartScreenState &s = *m_state;
    PricePaneFrame frame;
    const std::shared_ptr<const ChartCandles> rows = s.sharedCandles();
    // Has to come before the reads below: the candle inputs, overlays, zones and swings are all
    // taken from what is bound here.
    m_overlays->bind(s.candlePayload(), rows);
    const CandleInputs &candles = m_overlays->candles();
    frame.open = candles.open;
    frame.high = candles.high;
    frame.low = candles.low;
    frame.close = candles.close;
    frame.count = static_cast<int>(rows->size());
    // The lambda holds the shared rows, so a frame that outlives a dropped payload still reads
    // valid timestamps. Indexes must lie within 0..count-1.
    frame.timestampAt = [rows](int index) { return rows->timestamp(index); };
    frame.enabled = s.enabledIndicators();
    frame.overlays = m_overlays->overlays(frame.enabled);
    // Zones and swings are asked for only while their indicator is enabled; otherwise the frame's
    // fields stay at their defaults.
    if (frame.enabled.contains(u"sr"_s))
        frame.zones = *m_overlays->zones();
    if (frame.enabled.contains(u"swing"_s)) {
        const auto swings = m_overlays->swings();
        frame.swingHigh = swings->first;
        frame.swingLow = swings->second;
    }
    frame.anySubPanel = !m_panelLayout.isEmpty();
    const QSizeF screen = windowLayoutSize(this);
    frame.screen = screen;
    frame.wide = screen.width() >= 600;
    frame.compactLayout = isCompactLayout(screen);
    frame.windowWidth = screen.width();
    frame.layout = s.layoutConstants();
    // Before the first layout the box has no height, so its minimum height stands in. The width
    // below is left empty in that case.
    frame.paneHeight = m_priceBox->height() > 0 ? m_priceBox->height() : m_priceBox->minimumHeight();
    frame.stackWidth = m_paneWidget->width() > 0 ? std::optional<double>(m_paneWidget->width()) : std::nullopt;
    frame.transform = s.viewTransform().value();
    frame.visibleStart = s.visibleStart();
    frame.visibleEnd = s.visibleEnd();
    frame.committedZoom = s.committedZoom();
    frame.defaultZoom = s.defaultZoom();
    frame.publicLive = m_inputs.publicLive;
    frame.heldMin = s.heldPriceMin();
    frame.heldMax = s.heldPriceMax();
    // Read from the model, which is why syncPricePane() updates the model's theme before it builds
    // the frame.
    frame.theme = m_model->theme();
    return frame;
}

// Runs the whole pane update in a fixed order: drawings' symbol, theme, selection, cache, frame,
// then the views. Later steps read what earlier ones stored, so moving one can show old data for a
// pass.
void MyChartScreen::syncPricePane()
{
    if (!m_state->candlePayload())
        return;
    // The drawings follow the payload's symbol and timeframe; a change loads the symbol's set.
    if (ChartDrawingsFollower *drawings = m_state->drawingsFollower())
        drawings->followChartDrawings(m_state->candlePayload().get(), m_state->chartSymbol(), m_state->chartTimeframe());
    const ChartTheme theme = chartThemeOf(this, m_model->theme().generation);
    const ChartTheme &current = m_model->theme();
    // The generation rises only when one of these five colours differs, say from 4 to 5. An
    // unchanged theme keeps its number, so repeated syncs do not look like theme changes.
    if (theme.rising != current.rising || theme.falling != current.falling || theme.primary != current.primary ||
        theme.surface != current.surface || theme.onSurfaceVariant != current.onSurfaceVariant) {
        ChartTheme next = theme;
        next.generation = current.generation + 1;
        m_model->setTheme(next);
    }
    // A new payload clears the state's selection; the guide follows it.
    const std::optional<qsizetype> selected = m_state->selectedCandle();
    m_model->crosshair().setSelectedIndex(selected ? std::optional<int>(static_cast<int>(*selected)) : std::nullopt);
    // Results that a load replaced are computed again from its new data.
    for (const QString &key : m_state->droppedIndicatorResults())
        m_overlays->cache().remove(key);
    // The keys are forgotten once removed, so the next sync keeps the newly computed results. The
    // removal comes before frameOf(), which would otherwise take the replaced results from the
    // cache.
    m_state->clearDroppedIndicatorResults();
    const PricePaneFrame frame = frameOf();
    // Stored before the panels sync, since their wideBodies callback reads tdMarksDrawn from it.
    m_lastBuild = m_assembler->sync(frame);
    syncDrawingTools(frame);
    syncSmc(frame);
    syncReadout(frame);
    if (m_priceBox->isVisible() && m_paneWidget->width() > 0) {
        // The panels get the plot's left and right insets within the column, so they can line up
        // with it. In a column 1000 wide, a plot starting at 8 and 978 wide gives 8 and 1000 - 8 -
        // 978 = 14. A hidden box or a plot without width is skipped, and the last span stays.
        const int left = m_paneWidget->mapTo(m_column, QPoint(0, 0)).x();
        m_panels->setChartSpan(left, m_column->width() - left - m_paneWidget->width());
    }
    m_panels->sync();
    // The state remembers the range that was just built; a build without one clears it, so no
    // range of earlier candles is left behind.
    if (m_lastBuild.range)
        m_state->setLastPriceRange(m_lastBuild.range->bottom, m_lastBuild.range->top);
    else
        m_state->setLastPriceRange(std::nullopt, std::nullopt);
}

void MyChartScreen::syncReadout(const PricePaneFrame &frame)
{
    // With the readout switched off or no candles loaded, an empty readout is set, which replaces
    // the text of the last candle.
    if (!m_selection->preferences().showReadout || frame.count == 0) {
        m_readout->setReadout(std::nullopt, QColor(), 10);
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    const MyChartScreenState &s = *m_state;
    PriceReadoutInputs in;
    in.open = frame.open;
    in.high = frame.high;
    in.low = frame.low;
    in.close = frame.close;
    in.count = frame.count;
    in.timestampAt = frame.timestampAt;
    // The candle is chosen from the selection and the visible range, so the readout has input even
    // when nothing is selected.
    in.index = readoutCandleIndex(frame.count, s.selectedCandle(), s.visibleStart(), s.visibleEnd());
    in.enabled = frame.enabled;
    in.overlays = frame.overlays;
    in.zones = frame.zones.value_or(QList<SupportResistanceZone>());
    in.swingHigh = frame.swingHigh;
    in.swingLow = frame.swingLow;
    in.rising = m_model->theme().rising;
    in.falling = m_model->theme().falling;
    in.base = theme.onSurface;
    in.muted = theme.onSurfaceVariant;
    in.language = currentAppLanguage();
    m_readout->setReadout(buildPriceReadout(in), theme.surface, scaledFontSize(windowLayoutSize(this), 10));
}

void MyChartScreen::syncCrosshair()
{
    // The pointer and the time tag are set separately: an empty position falls back to the
    // sub-panels' own readout, while an empty line simply removes the tag.
    CrosshairModel &crosshair = m_model->crosshair();
    const auto &position = m_state->crosshairPosition();
    const auto &line = m_state->crosshairLine();
    // Without a price-pane pointer the sub-panel under the pointer keeps its own.
    crosshair.setPointer(position ? std::optional(CrosshairPointer{u"price"_s, position->price, position->y})
                                  : m_panels->panelReadout());
    crosshair.setTimeTag(line ? std::optional(CrosshairTimeTag{line->text, line->x}) : std::nullopt);
}

} // namespace vantorel
