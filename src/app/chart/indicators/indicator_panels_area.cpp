/*
 * Stacks the indicator panels in fixed-height boxes and keeps them in step with the chart's state
 * and the indicator selection. layoutSlots() makes a box for each slot but a panel only for the
 * ids it is told to build; sync() then describes and presents the panels that exist. Header
 * actions come back through the event loop and change the selection or the host's focused panel
 * rather than the widgets, with the wanted focus held until a later sync() has rebuilt the
 * buttons. Pointer events over a panel set the shared crosshair and the selected candle, and sync
 * again when the hovered panel changes.
 */
#include "chart/indicators/indicator_panels_area.h"

#include <algorithm>
#include <cmath>

#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pointer_event.h"
#include "chart/base/view_transform_controller.h"
#include "chart/indicators/exchange_help_link.h"
#include "chart/indicators/flow/order_flow_panel_inputs.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_panel_widget.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/panel_header_extras.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "chart/my_chart_screen_state.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/focus_keeper.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The ids of the panel order that are on: the list the order operations count in.
QStringList activeOrder(const IndicatorSelection &selection)
{
    QStringList ids;
    for (const QString &id : selection.panelOrder()) {
        if (selection.activeIndicators().contains(id))
            ids.append(id);
    }
    return ids;
}

} // namespace

IndicatorPanelsArea::IndicatorPanelsArea(ChartModel &model, MyChartScreenState &state, IndicatorSelection &selection,
                                         IndicatorResultCache &cache, Host host, QWidget *parent)
    : QWidget(parent), m_model(model), m_state(state), m_selection(selection), m_cache(cache), m_host(std::move(host))
{
    setObjectName(u"price-reorderable-panels"_s);
    m_list = new QVBoxLayout(this);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    if (m_host.shortcutScope) {
        // The shortcut belongs to the scope widget and answers while the focus is in that widget
        // or its children. It starts disabled, and sync() turns it on while a panel is focused.
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_host.shortcutScope);
        m_escape->setContext(Qt::WidgetWithChildrenShortcut);
        m_escape->setEnabled(false);
        connect(m_escape, &QShortcut::activated, this, [this] {
            // Toggling the panel that is already focused leaves full screen, so no button is
            // needed to record scroll positions from.
            if (m_host.focusedPanel && m_host.focusedPanel())
                toggleFullScreenPanel(*m_host.focusedPanel(), nullptr);
        });
    }
}

IndicatorPanelsArea::~IndicatorPanelsArea()
{
    // Panels leave the model before the model's own teardown.
    for (auto &[id, panel] : m_panels)
        delete panel;
    m_panels.clear();
}

// Gives null for an id whose panel is not built, which is normal for slots far from the viewport.
IndicatorPanelWidget *IndicatorPanelsArea::panel(const QString &id) const
{
    const auto found = m_panels.find(id);
    return found == m_panels.end() ? nullptr : found->second;
}

void IndicatorPanelsArea::setChartSpan(int left, int right)
{
    if (left == m_chartLeft && right == m_chartRight)
        return;
    // Kept as well as applied, because makePanel() gives the same insets to panels built later.
    m_chartLeft = left;
    m_chartRight = right;
    for (auto &[id, panel] : m_panels)
        panel->setChartInsets(left, right);
}

// Works in two steps: the boxes are remade if the slots changed, then panels are deleted, created
// or moved to match the built set. Slots without a panel keep their box, so the total height does
// not depend on what is built. A new panel has no content until the next sync().
void IndicatorPanelsArea::layoutSlots(const QList<PanelSlotLayout> &layout, const QSet<QString> &built)
{
    m_layout = layout;
    // Ids, heights and order all enter the key: slots a and b of heights 120 and 90 give
    // a:120;b:90; and swapping them gives another key.
    QString key;
    for (const PanelSlotLayout &slot : layout)
        key += slot.id + u':' + QString::number(slot.height) + u';';
    // Moving a panel to its new box drops the focus inside it; it is given back once placed.
    FocusKeeper keeper(this);
    // The panels leave their boxes before these are dropped, since deleting a box would delete a
    // panel still inside it.
    if (key != m_slotsKey) {
        m_slotsKey = key;
        // The panels move to their new slots; only the boxes are made anew.
        for (auto &[id, panel] : m_panels)
            panel->setParent(nullptr);
        // The old boxes go later: this can run while Qt walks the widget list.
        for (auto &[id, box] : m_slots) {
            box->hide();
            // The old box outlives this call, so its name is cleared to leave the new box as the
            // only one under it.
            box->setObjectName(QString());
            box->deleteLater();
        }
        // Emptied before the new boxes go in, because emplace() does not replace an entry that is
        // already there.
        m_slots.clear();
        double total = 0;
        for (const PanelSlotLayout &slot : layout) {
            auto *box = new QWidget(this);
            box->setObjectName(u"price-"_s + slot.id + u"-panel-slot"_s);
            // Each height is cut to whole pixels here, but the total is cut once after adding: two
            // slots of 100.6 give boxes of 100 and an area of 201.
            box->setFixedHeight(static_cast<int>(slot.height));
            auto *inside = new QVBoxLayout(box);
            inside->setContentsMargins(0, 0, 0, 0);
            m_list->addWidget(box);
            box->show();
            m_slots.emplace(slot.id, box);
            total += slot.height;
        }
        setFixedHeight(static_cast<int>(total));
    }
    // Panels far from the viewport, or no longer shown, are let go; near ones are built.
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (!m_slots.contains(it->first) || !built.contains(it->first)) {
            // The crosshair and the hover let go of the panel first, as deleting it removes the
            // pane they name from the model.
            if (m_panelReadout && m_panelReadout->paneId == it->first) {
                m_panelReadout.reset();
                m_model.crosshair().setPointer(std::nullopt);
            }
            if (m_hoveredPanel == it->first)
                m_hoveredPanel.reset();
            delete it->second;
            // erase() returns the next entry; the old iterator is no longer valid after it.
            it = m_panels.erase(it);
        } else {
            ++it;
        }
    }
    for (const PanelSlotLayout &slot : layout) {
        // A slot whose id has no indicator panel keeps its empty box.
        if (!built.contains(slot.id) || !hasIndicatorPanel(slot.id))
            continue;
        IndicatorPanelWidget *panel = this->panel(slot.id);
        if (!panel) {
            panel = makePanel(slot.id);
            m_panels.emplace(slot.id, panel);
        }
        // The box is sure to exist: it was either made above or kept because the key, and with it
        // the list of ids, is the same.
        QWidget *box = m_slots.at(slot.id);
        // True for a new panel and after the boxes were remade; otherwise the panel stays
        // untouched. setParent() hides a widget, hence the show() at the end.
        if (panel->parentWidget() != box) {
            panel->setParent(box);
            box->layout()->addWidget(panel);
            panel->show();
        }
    }
    keeper.restore();
}

// Makes a panel without a parent and wires it to this area; layoutSlots() puts it in its box. The
// callbacks hold the id, not the panel, since the panel may be gone when queued work runs.
IndicatorPanelWidget *IndicatorPanelsArea::makePanel(const QString &id)
{
    // The actions run after the event that fired them: they rebuild the header (and may remove
    // the panel) whose button is still handling its click.
    const auto later = [this](std::function<void()> work) {
        // Queued on this object, so work still waiting when the area is destroyed is dropped.
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    };
    PanelHeaderActions actions;
    actions.toggleFullScreen = [this, id, later](QWidget *button) {
        // The header can be rebuilt before the queued work runs; the guarded pointer is then null
        // instead of dangling.
        QPointer<QWidget> from(button);
        later([this, id, from] { toggleFullScreenPanel(id, from); });
    };
    actions.moveUp = [this, id, later] { later([this, id] { movePanel(id, -1); }); };
    actions.moveDown = [this, id, later] { later([this, id] { movePanel(id, 1); }); };
    actions.remove = [this, id, later] { later([this, id] { removePanel(id); }); };
    // Recorded at once, not queued, so that the id is in place when the queued end of the drag
    // compares it.
    actions.dragStarted = [this, id](int) { m_dragging = id; };
    actions.dragEnded = [this, id, later](int globalY) { later([this, id, globalY] { dragTo(id, globalY); }); };
    auto *panel = new IndicatorPanelWidget(m_model, id, std::move(actions));
    panel->setChartInsets(m_chartLeft, m_chartRight);
    panel->chart()->setGestures(m_state.viewTransform(), ChartZoomConfig{.minScale = 1, .maxScale = m_state.maxZoom()});
    // The panel is looked up anew for each event. onPanelPointer() returns false on all its paths.
    panel->chart()->router().addListener([this, id](const ChartPointerEvent &event) { return onPanelPointer(id, event); });
    return panel;
}

// Gathers the inputs common to all panels once, then describes and presents each built panel with
// them. It makes and deletes no panels, so layoutSlots() has to come first for new ones to be
// filled.
void IndicatorPanelsArea::sync()
{
    if (m_panels.empty())
        return;
    const std::shared_ptr<const ChartCandles> candles = m_state.sharedCandles();
    const int count = static_cast<int>(candles->size());
    // The candle maps are not kept: the builders read the candles through candleColumns(), which
    // finds the chart's columns in the cache.
    static const QList<QJsonObject> noRows;
    m_cache.cachedIndicator<CandleColumns>(u"candle-columns"_s, [&] { return candles->sharedColumns(); });
    const QSizeF screen = windowLayoutSize(this);
    // A window exactly 600 wide already counts as wide.
    const bool wide = screen.width() >= 600;
    const ChartTheme &theme = m_model.theme();
    const ThemeTokens &tokens = appliedTheme();
    const std::optional<QString> focused = m_host.focusedPanel ? m_host.focusedPanel() : std::nullopt;
    // Escape is the panel's only while one fills the chart; otherwise it leaves the page.
    if (m_escape)
        m_escape->setEnabled(focused.has_value());
    const bool edit = m_host.editMode && m_host.editMode();
    const QStringList shown = m_selection.visibleIndicatorPanels();

    // The inputs point at the cache, the empty row list and the order flow data below, which is a
    // local, so they must not be kept beyond this call.
    PanelBuildInputs in;
    in.cache = &m_cache;
    in.rows = &noRows;
    in.count = count;
    in.window = visibleCandleRange(count, m_state.visibleStart(), m_state.visibleEnd());
    in.readoutIndex = readoutCandleIndex(count, m_state.selectedCandle(), m_state.visibleStart(), m_state.visibleEnd());
    in.rising = theme.rising;
    in.falling = theme.falling;
    in.onSurface = tokens.onSurface;
    in.onSurfaceVariant = tokens.onSurfaceVariant;
    in.wide = wide;
    in.barWidth = candleBodyWidth(count, m_host.wideBodies && m_host.wideBodies(), wide,
                                  m_host.pricePaneWidth ? m_host.pricePaneWidth() : std::nullopt,
                                  m_state.committedZoom());
    in.language = currentAppLanguage();
    in.loads = &m_state.exchangeLoads();
    const OrderFlowPanelData orderFlow = orderFlowPanelData(m_state, m_selection.preferences().takerDivergences);
    in.orderFlow = &orderFlow;

    PanelChartFrame frame;
    frame.wide = wide;
    frame.screen = screen;
    frame.layout = m_state.layoutConstants();
    frame.barWidth = in.barWidth;
    frame.readoutIndex = in.readoutIndex;
    // The lambda holds its own share of the candles, so they stay alive as long as a copy of the
    // frame does.
    frame.timestampAt = [candles](int index) { return candles->timestamp(index); };
    in.timestampAt = frame.timestampAt;
    frame.theme = theme;
    const double fontSize = scaledFontSize(screen, 10);
    in.fontSize = fontSize;

    for (auto &[id, panel] : m_panels) {
        std::optional<IndicatorPanelChart> chart = describeIndicatorPanel(id, in);
        // A panel without a description is passed over and keeps what it last showed.
        if (!chart)
            continue;
        frame.crosshairTime = showsCrosshairTime(id, shown, focused) || m_hoveredPanel == id;
        PanelHeaderState header;
        // Full screen wins over edit mode: with edit on and some panel focused, that panel gets
        // FullScreen and the rest Normal. Edit applies only while none is focused.
        header.mode = focused == id ? PanelHeaderState::Mode::FullScreen
                      : edit && !focused ? PanelHeaderState::Mode::Edit
                                         : PanelHeaderState::Mode::Normal;
        // indexOf() gives -1 for a panel that is not shown, which the header takes as having no
        // buttons.
        header.index = static_cast<int>(shown.indexOf(id));
        header.count = static_cast<int>(shown.size());
        header.wide = wide;
        header.language = in.language;
        header.iconColour = tokens.outline;
        // The trailing element is settled before present(), because the chart is moved into the
        // panel there and must not be read afterwards.
        if (chart->divergenceSwitch)
            presentHeaderExtras(*panel, *chart, in.language, fontSize);
        else
            presentHelpLink(*panel, *chart, in.language, fontSize);
        panel->present(std::move(*chart), frame, header, tokens.onSurfaceVariant, fontSize);
        // The largest zoom can change after makePanel() set it, so it is brought up to date here,
        // only on a difference.
        if (panel->chart()->gestures() && panel->chart()->gestures()->config().maxScale != m_state.maxZoom())
            panel->chart()->gestures()->setConfig(ChartZoomConfig{.minScale = 1, .maxScale = m_state.maxZoom()});
    }
    // Comes after the loop because the wanted button may sit in another panel than the one acted
    // on, as after a removal.
    applyKeptFocus();
}

void IndicatorPanelsArea::presentHelpLink(IndicatorPanelWidget &panel, const IndicatorPanelChart &chart,
                                          AppLanguage language, double fontSize)
{
    // The cast gives null both for no element and for one of another type, so a leftover
    // PanelHeaderExtras is replaced if a link is wanted and removed if not.
    auto *link = qobject_cast<ExchangeHelpLink *>(panel.headerTrailing());
    if (chart.exchangeHelpLink && !link)
        panel.setHeaderTrailing(new ExchangeHelpLink(panel.panelId(), language, fontSize));
    else if (chart.exchangeHelpLink)
        link->present(language, fontSize);
    else if (panel.headerTrailing())
        panel.setHeaderTrailing(nullptr);
}

void IndicatorPanelsArea::presentHeaderExtras(IndicatorPanelWidget &panel, const IndicatorPanelChart &chart,
                                              AppLanguage language, double fontSize)
{
    // A plain help link in this place also casts to null; setHeaderTrailing() then deletes it in
    // favour of the extras.
    auto *extras = qobject_cast<PanelHeaderExtras *>(panel.headerTrailing());
    if (!extras) {
        // The preference is read when the queued call runs, so two quick clicks flip it twice and
        // end where they began.
        extras = new PanelHeaderExtras(panel.panelId(), [this] {
            // Flipped after the click that asked for it: the switch is rebuilt by the change.
            QMetaObject::invokeMethod(
                this, [this] { m_selection.setTakerDivergences(!m_selection.preferences().takerDivergences); },
                Qt::QueuedConnection);
        });
        panel.setHeaderTrailing(extras);
    }
    // The switch is dereferenced unchecked; sync() calls this only for charts that have one.
    extras->present(*chart.divergenceSwitch, chart.exchangeHelpLink, language, fontSize);
}

// Turns a pointer event over one panel into the shared crosshair height, the touched point, the
// hovered panel and the selected candle.
bool IndicatorPanelsArea::onPanelPointer(const QString &id, const ChartPointerEvent &event)
{
    IndicatorPanelWidget *panel = this->panel(id);
    // During a pinch the crosshair and the selection are left as they are.
    if (!panel || m_state.pinchActive())
        return false;
    ChartPane &pane = panel->pane();
    const int count = m_state.candleCount();
    // The end of an interaction clears what it set. An empty chart takes the same way out, which
    // also keeps the clamp below from getting an upper bound of -1.
    if (!continuesInteraction(event.phase) || count < 1) {
        clearPanelPointer(id);
        if (m_state.selectedCandle() && isVisible())
            m_state.setSelectedCandle(std::nullopt);
        return false;
    }
    const QRectF plot = pane.geometry().plotRect();
    // The value scale counts from the top of the plot: with the plot at 10, a pointer at 130 is
    // read as 120. The crosshair itself gets the unshifted position.
    const double value = pane.valueScale().toValue(PixelY(event.pos.y() - plot.top())).value;
    // A height that gives no finite value clears the crosshair instead of placing it at NaN or
    // infinity.
    if (std::isfinite(value)) {
        m_panelReadout = CrosshairPointer{id, value, event.pos.y()};
        m_model.crosshair().setPointer(m_panelReadout);
    } else {
        clearPanelPointer(id);
    }
    panel->assembler().markTouchedPoint(event.pos);
    // A sync is needed only on entering another panel, to move the crosshair time there; moves
    // within a panel skip that work.
    if (m_hoveredPanel != id) {
        m_hoveredPanel = id;
        sync();
    }
    std::optional<int> index;
    // A point within the touch radius decides the candle. Failing that, charts with
    // pointerFallback take the candle nearest in x, and the others select nothing.
    const TouchResponse touched = pane.touch(event.pos, kPanelTouchRadius);
    if (!touched.isEmpty()) {
        index = touched.spots.front().index;
    } else if (panel->description().pointerFallback) {
        const TimeScale time = m_model.timeScale(plot.width());
        // An invalid time scale gives NaN, which leaves the index empty. Otherwise the position is
        // rounded to a candle: 41.6 selects 42.
        const double x = time.isValid() ? time.toIndex(PixelX(event.pos.x() - plot.left())).value : std::nan("");
        if (std::isfinite(x))
            index = static_cast<int>(std::lround(x));
    }
    // Positions beyond the data stick to the ends: with 100 candles, 103 becomes 99 and -2 becomes
    // 0.
    if (index)
        index = std::clamp(*index, 0, count - 1);
    // An empty index is passed on as well, so moving off the points clears the selected candle.
    // The state is written only if the value differs.
    const std::optional<qsizetype> wanted = index ? std::optional<qsizetype>(*index) : std::nullopt;
    if (wanted != m_state.selectedCandle() && isVisible())
        m_state.setSelectedCandle(wanted);
    return false;
}

// Clears only what belongs to this panel, so a late leave event from one panel does not wipe the
// crosshair that another has set since.
void IndicatorPanelsArea::clearPanelPointer(const QString &id)
{
    if (m_panelReadout && m_panelReadout->paneId == id) {
        m_panelReadout.reset();
        m_model.crosshair().setPointer(std::nullopt);
    }
    if (IndicatorPanelWidget *panel = this->panel(id))
        panel->assembler().markTouchedPoint(std::nullopt);
    // Reset before the sync, which reads the hovered panel to decide who shows the crosshair time.
    if (m_hoveredPanel == id) {
        m_hoveredPanel.reset();
        sync();
    }
}

// Swaps places with the shown neighbour, passing over panels that are on but not shown. With a, b,
// c on and only a and c shown, moving c up goes from index 2 to index 0.
void IndicatorPanelsArea::movePanel(const QString &id, int step)
{
    // The header counts in the shown panels; the order operation counts in the panels that are on.
    const QStringList shown = m_selection.visibleIndicatorPanels();
    const int at = static_cast<int>(shown.indexOf(id));
    const int target = at + step;
    // An unknown id needs its own test: -1 plus a step down would give 0, a valid target.
    if (at < 0 || target < 0 || target >= shown.size())
        return;
    const QStringList active = activeOrder(m_selection);
    // At an end the same arrow is off: the other one takes the focus.
    const QString same = step < 0 ? u"up"_s : u"down"_s;
    const QString other = step < 0 ? u"down"_s : u"up"_s;
    // Must come before the reorder, while the pressed button is still there and holds the focus.
    keepFocusOn({u"price-panel-"_s + same + u':' + id, u"price-panel-"_s + other + u':' + id});
    m_selection.reorderChartPanels(static_cast<int>(active.indexOf(id)), static_cast<int>(active.indexOf(shown.at(target))));
}

void IndicatorPanelsArea::removePanel(const QString &id)
{
    // The panel that moves into the gap offers the same action.
    const QStringList shown = m_selection.visibleIndicatorPanels();
    const int at = static_cast<int>(shown.indexOf(id));
    QStringList keys;
    // The next panel is asked for first, then the previous: removing b from a, b, c tries c, then
    // a. Removing the only panel leaves no key.
    if (at >= 0 && at + 1 < shown.size())
        keys.append(u"price-panel-remove:"_s + shown.at(at + 1));
    if (at > 0)
        keys.append(u"price-panel-remove:"_s + shown.at(at - 1));
    keepFocusOn(keys);
    m_selection.toggleIndicator(id, false);
}

// Remembers that the focus was inside the area and which buttons, in order of preference, may get
// it back. A new request replaces one still pending.
void IndicatorPanelsArea::keepFocusOn(QStringList keys)
{
    // Not parked: the buttons stay until their headers are rebuilt, which park it themselves.
    m_keptFocus.emplace(this, FocusKeeper::Capture::Keep);
    // With no focus held there is nothing to give back, and a later sync must not take it from
    // elsewhere.
    if (!m_keptFocus->holds()) {
        m_keptFocus.reset();
        return;
    }
    // The buttons on screen now are about to go; only their rebuilt namesakes count.
    m_keptFocus->lookForRebuilt(std::move(keys));
}

void IndicatorPanelsArea::applyKeptFocus()
{
    // Until the headers are rebuilt the old buttons are still there; wait for the next sync.
    if (m_keptFocus && m_keptFocus->restore(Qt::TabFocusReason) != FocusKeeper::Outcome::Waiting)
        m_keptFocus.reset();
}

void IndicatorPanelsArea::dragTo(const QString &id, int globalY)
{
    // Ends only the drag that was started for this id; the mark is then cleared, so a second
    // release does nothing.
    if (m_dragging != id)
        return;
    m_dragging.reset();
    // Only the height matters, so x is simply 0. The result is in this area's coordinates, the
    // same as the boxes' geometry.
    const int y = mapFromGlobal(QPoint(0, globalY)).y();
    std::optional<QString> target;
    for (const PanelSlotLayout &slot : m_layout) {
        const QWidget *box = m_slots.contains(slot.id) ? m_slots.at(slot.id) : nullptr;
        if (!box)
            continue;
        // The last slot whose top is at or above y wins. With tops at 0, 120 and 210, y 150 gives
        // the second and y 500 the third; y -30 falls back to the first.
        if (!target || y >= box->geometry().top())
            target = slot.id;
    }
    // Dropping a panel on its own slot changes nothing.
    if (!target || *target == id)
        return;
    const QStringList active = activeOrder(m_selection);
    m_selection.reorderChartPanels(static_cast<int>(active.indexOf(id)), static_cast<int>(active.indexOf(*target)));
}

// Leaves full screen if this panel is the focused one, otherwise enters it or switches to this
// panel. Both host callbacks are needed, so without either nothing happens.
void IndicatorPanelsArea::toggleFullScreenPanel(const QString &id, QWidget *button)
{
    if (!m_host.focusedPanel || !m_host.setFocusedPanel)
        return;
    const std::optional<QString> focused = m_host.focusedPanel();
    const bool entering = focused != id;
    // Positions are saved only when coming from the view of all panels. Switching from one focused
    // panel to another keeps the first ones, which are those to return to.
    if (entering && !focused) {
        m_savedScrollOffsets.clear();
        // Scroll areas can be nested, so each one on the way up is saved, starting from the button
        // or, without one, from this area.
        for (QWidget *w = button ? button : this; w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w))
                m_savedScrollOffsets.append({QPointer<QScrollArea>(scroll), scroll->verticalScrollBar()->value()});
        }
    }
    keepFocusOn({u"price-panel-fullscreen:"_s + id});
    m_host.setFocusedPanel(entering ? std::optional<QString>(id) : std::nullopt);
    // After the frame that laid the new mode out, and only while the screen is still shown.
    QPointer<IndicatorPanelsArea> self(this);
    QTimer::singleShot(0, this, [self, entering, id] {
        if (!self || !self->isVisible())
            return;
        if (entering) {
            // The box is looked up now, not when the toggle began, because the change of mode may
            // have remade the boxes.
            QWidget *box = self->m_slots.contains(id) ? self->m_slots.at(id) : nullptr;
            for (QWidget *w = box; w; w = w->parentWidget()) {
                auto *scroll = qobject_cast<QScrollArea *>(w);
                if (!scroll || !scroll->widget())
                    continue;
                // Brings the top of the box to the top of the view: its position inside the
                // scrolled content is the scroll value. Only the nearest scroll area with content
                // is moved.
                scroll->verticalScrollBar()->setValue(box->mapTo(scroll->widget(), QPoint(0, 0)).y());
                break;
            }
            return;
        }
        self->leaveFullScreen();
    });
}

void IndicatorPanelsArea::leaveFullScreen()
{
    // The list is emptied as it is taken, so each saved position is restored once.
    for (const auto &[scroll, offset] : std::exchange(m_savedScrollOffsets, {})) {
        // A scroll area may have been destroyed since it was saved.
        if (!scroll)
            continue;
        QScrollBar *bar = scroll->verticalScrollBar();
        // The content may be shorter than before: a saved 900 with a maximum of 600 becomes 600.
        bar->setValue(std::clamp(offset, bar->minimum(), bar->maximum()));
    }
}

} // namespace vantorel
