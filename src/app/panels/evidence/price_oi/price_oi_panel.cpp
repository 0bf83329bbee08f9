/*
 * Shows the price and open-interest analysis as a card with four views, and a header row unless it
 * fills the screen. build creates the widgets once; render then brings them in line with the
 * controller's fields and runs on each controller change, window change, resize or new host input.
 * Because it runs so often, the costly parts keep a key or serial of what they last showed and are
 * rebuilt only when it differs. User input goes the other way: the controls call the controller,
 * whose changed signal leads back to render. Loading starts with the first show.
 */
#include "panels/evidence/price_oi/price_oi_panel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/to_int_loose.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/quick_pick.h"
#include "foundation/app_services.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/confirmation/confirmation_icons.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/price_oi/price_oi_chart.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_outcomes_view.h"
#include "panels/evidence/price_oi/price_oi_overview.h"
#include "panels/evidence/price_oi/price_oi_summary.h"
#include "panels/evidence/price_oi/price_oi_texts.h"
#include "panels/evidence/window_choices.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace t = priceOiTexts;
// Icon and ring sizes are shared, so the refresh button and the busy ring that replaces it take
// the same room in the header.
constexpr int kIconSize = 18;
// The height in pixels that the views get in scrolling mode, see renderView.
constexpr int kChartArea = 320;
const QString kGuideId = u"price-oi-analysis"_s;
// The selectable windows in hours; 168 is one week.
const QList<int> kWindows{6, 24, 168};

QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

const AppLocalizations &language()
{
    return AppLocalizations::current();
}

// A short thick line with rounded ends.
class LineSwatch final : public QWidget
{
public:
    LineSwatch(const QColor &colour, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        // The line runs from x = 2 to 14, and its round caps reach 1.5 px further, to 0.5 and
        // 15.5, so the 16 px width holds it without clipping.
        setFixedSize(16, 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 5), QPointF(14, 5));
    }

private:
    QColor m_colour;
};

// Takes over a swatch that was made without a parent and sets it before its text. The font is
// scaled from the window that `parent` belongs to.
QWidget *legendEntry(QWidget *swatch, const QString &text, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    swatch->setParent(entry);
    row->addWidget(swatch);
    auto *label = new QLabel(text, entry);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(parent), 11)));
    label->setFont(font);
    row->addWidget(label);
    return entry;
}

// A tinted box with an icon and a text that is still empty; the label comes back through `text`
// and is filled by renderNotices. The sheet selects by object name so that the labels inside,
// which are QFrames too, get no border of their own. The layout must stay a QHBoxLayout, because
// renderNotices casts it back to one to append a chip.
QFrame *warningBox(const QString &key, ConfirmationIcon icon, QLabel **text, QWidget *parent)
{
    const QColor orange = priceOiTone::orange;
    QColor fill = orange;
    fill.setAlphaF(0.12f);
    QColor border = orange;
    border.setAlphaF(0.55f);
    auto *box = new QFrame(parent);
    box->setObjectName(key);
    box->setStyleSheet(u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"_s.arg(
        key, hex(fill), hex(border)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto *glyph = new QLabel(box);
    glyph->setPixmap(confirmationIcon(icon, orange, 18).pixmap(18, 18));
    row->addWidget(glyph, 0, Qt::AlignTop);
    *text = new QLabel(box);
    (*text)->setObjectName(key + u"-text"_s);
    (*text)->setTextFormat(Qt::PlainText);
    (*text)->setWordWrap(true);
    row->addWidget(*text, 1);
    return box;
}
} // namespace

// A boolean show_notice settles the matter in both directions, so false hides the notice even
// while the status is CATCHING_UP. The status is consulted only when that field is missing or not
// a boolean.
bool shouldShowRecoveryNotice(const QJsonObject &repair)
{
    const QJsonValue show = repair.value(u"show_notice"_s);
    if (show.isBool())
        return show.toBool();
    const QString status = priceOiTextOrEmpty(repair.value(u"status"_s));
    return status == u"CATCHING_UP" || status == u"INCOMPLETE";
}

// Has two forms, chosen by the same test as in shouldShowRecoveryNotice. Without a boolean
// show_notice, one status text is made from all three counts. With it, up to two lines are joined:
// the backlog and the gaps that expired within the window, each only when it has something to
// report.
QString historyRecoveryNoticeText(const AppLocalizations &language, const QJsonObject &repair)
{
    const auto count = [&repair](const QString &name) { return toIntLoose(repair.value(name).toVariant()); };
    const qint64 unexamined = count(u"unexamined_candles"_s);
    const qint64 pending = count(u"pending_gap_candles"_s);
    if (!repair.value(u"show_notice"_s).isBool())
        return t::recoveryStatusText(language, unexamined, pending, count(u"expired_gap_candles"_s));
    QStringList lines;
    // Up to two unexamined candles are tolerated as long as no gap is pending: 2 and 0 add no
    // line, while 3 and 0 or 0 and 1 do.
    if (unexamined > 2 || pending > 0)
        lines.append(t::recoveryBacklogLine(language, unexamined, pending));
    // Reads the count limited to the window, not expired_gap_candles as the other form does, and
    // names the times of the first and last gap.
    if (const qint64 expired = count(u"window_expired_gap_candles"_s); expired > 0)
        lines.append(t::recoveryExpiredLine(language, expired,
                                            shortTimestampLabel(repair.value(u"window_first_gap_time"_s).toVariant()),
                                            shortTimestampLabel(repair.value(u"window_last_gap_time"_s).toVariant())));
    return lines.join(u'\n');
}

// Takes 58 px off the offered height and applies a floor of 570 when compact, 500 otherwise.
// Compact panels may go below their floor as long as 360 px remain: 418 offered gives 360, but 417
// leaves 359 and jumps to 570. In the wide layout 700 gives 642 and 500 gives 500. Without an
// offer the floor applies.
double priceOiCardHeight(std::optional<double> offered, bool compact)
{
    const double h = offered.value_or(0) - 58;
    if (compact && h >= 360)
        return h;
    return std::max(h, compact ? 570.0 : 500.0);
}

// The text of the collapsed filter bar, for example "BTC · 1h · 24h". SUMMARY names the timeframe
// alone, since it offers neither a coin nor a window control.
QString priceOiFilterSummary(const PriceOiFields &f)
{
    if (f.view == u"SUMMARY")
        return f.timeframe;
    return f.symbol + u" · "_s + f.timeframe + u" · "_s + QString::number(f.windowHours) + u'h';
}

PriceOiPanel::PriceOiPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : PriceOiPanel(PriceOiController::Inputs{.session = &services.session,
                                             .preferences = &PreferencesStore::shared(),
                                             .activity = &ActivityTracker::instance()},
                   inputs, parent)
{
}

// The order matters: build hands the controller to the chart and the callbacks, so the controller
// exists first, and render needs the widgets that build creates. Connecting after build means that
// no change can reach render while they are missing.
PriceOiPanel::PriceOiPanel(PriceOiController::Inputs stateInputs, const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_controller(std::make_unique<PriceOiController>(std::move(stateInputs), inputs))
{
    setObjectName(u"price-oi-panel"_s);
    build();
    connect(m_controller.get(), &PriceOiController::changed, this, &PriceOiPanel::render);
    new WindowSizeWatch(this, [this] { render(); });
    render();
}

// The body is deleted by hand because Qt would otherwise delete the child widgets only in the base
// class destructor, after the members are gone, and the chart would then outlive the controller it
// refers to. dispose comes before that, so the controller is shut down while the widgets still
// exist.
PriceOiPanel::~PriceOiPanel()
{
    m_controller->dispose();
    // The views hold the controller; they go first.
    delete m_body;
    m_body = nullptr;
}

// Judged by the width of the window, not of the panel, so a narrow panel in a wide window is not
// compact.
bool PriceOiPanel::compact() const
{
    return windowLayoutSize(this).width() < 600;
}

// Names the look the widgets were built for. It is part of every rebuild key below, so a changed
// style renews the controls, the legend and the views even when the data is the same.
QString PriceOiPanel::styleKey() const
{
    return evidencePanelStyleKey(compact());
}

// Runs once, from the constructor. The callbacks capture the raw controller pointer, which holds
// because the panel owns the controller for its whole life. Texts and visibility that depend on
// state are left to render.
void PriceOiPanel::build()
{
    PriceOiController *c = m_controller.get();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    // In full screen no header is created and its pointers stay unset, which is why renderHeader
    // tests m_header before touching them.
    if (!m_inputs.fullScreen) {
        m_header = new QWidget(this);
        m_header->setObjectName(u"price-oi-header"_s);
        auto *row = new QHBoxLayout(m_header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_title = new LineClampLabel(2, m_header);
        m_title->setObjectName(u"price-oi-title"_s);
        QFont bold = m_title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        m_title->setFont(bold);
        row->addWidget(m_title, 1);
        m_guide = new PanelGuideButton(kGuideId, t::title(language()), std::nullopt, m_header);
        row->addWidget(m_guide);
        m_legendToggle = new LegendToggleButton(true, m_header);
        m_legendToggle->setObjectName(u"price-oi-legend-toggle"_s);
        m_legendToggle->setOnPress([c] { c->invertShowLegend(); });
        row->addWidget(m_legendToggle);
        m_fullScreen = new PanelIconButton(u"price-oi-fullscreen"_s, Glyph::Fullscreen,
                                           [] { return t::openFullScreen(language()); }, m_header, kIconSize);
        // Captures the panel rather than the callback, so a click uses the host inputs as they are
        // then, even after setHostInputs has replaced them.
        connect(m_fullScreen, &QToolButton::clicked, this, [this] {
            if (m_inputs.onOpenFullScreen)
                m_inputs.onOpenFullScreen(PanelStartState{});
        });
        row->addWidget(m_fullScreen);
        m_refresh = new PanelIconButton(u"price-oi-refresh"_s, Glyph::Refresh, [] { return t::refresh(language()); },
                                        m_header, kIconSize);
        connect(m_refresh, &QToolButton::clicked, this, [c] {
            // Does nothing while a load is running. A QCoro task starts at once and goes on after
            // its handle is destroyed, so the local variable may go out of scope here.
            if (!c->fields().loading)
                QCoro::Task<> load = c->loadPriceOi();
        });
        row->addWidget(m_refresh);
        m_refreshRing = new BusyIndicator(kIconSize, 2, m_header);
        m_refreshRing->setObjectName(u"price-oi-refresh-ring"_s);
        row->addWidget(m_refreshRing);
        outer->addWidget(m_header);
    }
    m_card = new QFrame(this);
    m_card->setObjectName(u"price-oi-card"_s);
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(m_inputs.fullScreen ? QMargins(12, 12, 12, 12) : QMargins(8, 8, 8, 8));
    // The outer stack has three pages: the busy ring, the no-data text and the scroll area with
    // the actual content. render picks one of them; the inner stack m_views switches between the
    // four views.
    m_body = new QStackedWidget(m_card);
    cardColumn->addWidget(m_body);
    outer->addWidget(m_card, 1);

    m_waiting = new QWidget(m_body);
    auto *waitingColumn = new QVBoxLayout(m_waiting);
    auto *ring = new BusyIndicator(28, 3, m_waiting);
    ring->setObjectName(u"price-oi-progress"_s);
    waitingColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_waiting);
    m_noData = noDataText(language(), m_body);
    m_noData->setObjectName(u"price-oi-no-data"_s);
    m_body->addWidget(m_noData);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"price-oi-scroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(u"price-oi-content"_s);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_tabs = new ViewSwitch(u"price-oi-view-tabs"_s,
                            {{u"SUMMARY"_s, Glyph::LeaderboardOutlined, t::tabSummary(language())},
                             {u"OVERVIEW"_s, Glyph::InsightsOutlined, t::tabOverview(language())},
                             {u"CHART"_s, Glyph::StackedLineChart, t::tabChart(language())},
                             {u"OUTCOMES"_s, Glyph::QueryStats, t::tabOutcomes(language())}},
                            u"SUMMARY"_s, [c](const QVariant &value) { c->setView(value.toString()); }, m_content);
    m_column->addWidget(m_tabs);
    m_controls = new CollapsibleControls(m_content);
    m_controls->setObjectName(u"price-oi-filter-bar"_s);
    m_controls->setBreakpoint(600);
    m_column->addWidget(m_controls);
    m_stale = warningBox(u"price-oi-stale-banner"_s, ConfirmationIcon::CloudOff, &m_staleText, m_content);
    // Caps the banner text at four lines plus 4 px, so a line spacing of 16 allows 68 px.
    m_staleText->setMaximumHeight(m_staleText->fontMetrics().lineSpacing() * 4 + 4);
    m_column->addWidget(m_stale);
    m_recovery = warningBox(u"price-oi-recovery-notice"_s, ConfirmationIcon::Clock, &m_recoveryText, m_content);
    m_column->addWidget(m_recovery);
    m_status = new PanelStatusBar(m_content);
    m_status->setObjectName(u"price-oi-status"_s);
    m_column->addWidget(m_status);
    m_divider = new QFrame(m_content);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFixedHeight(1);
    m_column->addWidget(m_divider);
    m_views = new QStackedWidget(m_content);
    m_views->setObjectName(u"price-oi-views"_s);
    m_summary = new RankedSummary({.id = u"price-oi"_s}, m_views);
    m_views->addWidget(m_summary);
    m_overview = new PriceOiOverview(m_views);
    m_views->addWidget(m_overview);
    // The chart sits inside a page of its own because QStackedWidget controls the visibility of
    // its direct pages. With the wrapper between them, renderView can hide the chart while its
    // page stays current.
    auto *chartArea = new QWidget(m_views);
    chartArea->setObjectName(u"price-oi-chart-area"_s);
    auto *chartColumn = new QVBoxLayout(chartArea);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    m_chart = new PriceOiChart(*c, chartArea);
    chartColumn->addWidget(m_chart);
    m_views->addWidget(chartArea);
    m_outcomes = new PriceOiOutcomesView(m_views);
    m_views->addWidget(m_outcomes);
    m_column->addWidget(m_views, 1);
    m_scroll->setWidget(m_content);
    m_body->addWidget(m_scroll);
}

// Looks through both stacks: the active view when content is shown, otherwise the busy or no-data
// page. For CHART this is the wrapper around the chart, not the chart itself.
QWidget *PriceOiPanel::currentView() const
{
    return m_body->currentWidget() == m_scroll ? m_views->currentWidget() : m_body->currentWidget();
}

// Builds a new box without a parent at each call; renderNotices passes it to the status bar. The
// market colours are read once, so all the dots follow the same setting.
QWidget *PriceOiPanel::legend() const
{
    const MarketColors colors;
    auto *box = new QWidget();
    box->setObjectName(u"price-oi-legend"_s);
    auto *wrap = new WrapRowLayout(box, 12, 4);
    wrap->addWidget(legendEntry(new LineSwatch(priceOiTone::cyan, nullptr), t::priceChange(language()), box));
    wrap->addWidget(legendEntry(new LineSwatch(priceOiTone::amber, nullptr), t::oiChange(language()), box));
    for (const QString &action : {u"NEW_LONGS"_s, u"NEW_SHORTS"_s, u"SHORT_COVERING"_s, u"LONG_LIQUIDATION"_s, u"NEUTRAL"_s}) {
        // An action without a condition text falls back to the neutral word, so its entry still
        // has a description.
        const QString description =
            marketActionConditionText(language(), QJsonValue(action)).value_or(t::neutral(language()));
        QWidget *dot = dotLabelRow(marketActionTone(action, colors), QString(), 8, false, nullptr);
        wrap->addWidget(legendEntry(dot, t::regimeChange(language()) + u": "_s + description, box));
    }
    return box;
}

// Builds the full-width form of the filters from the current fields. The row has no parent, so
// whoever calls this must place it. Coin, chart button and window are left out in SUMMARY, where
// only the timeframe applies.
QWidget *PriceOiPanel::inlineControls()
{
    const PriceOiFields &f = m_controller->fields();
    PriceOiController *c = m_controller.get();
    const bool summary = f.view == u"SUMMARY";
    const QJsonObject analysis = f.analysis.value_or(QJsonObject());
    auto *row = new QWidget();
    row->setObjectName(u"price-oi-inline-controls"_s);
    auto *wrap = new WrapRowLayout(row, 8, 6);
    if (!summary) {
        QStringList coins;
        // Drops repeated names while keeping the order of the answer, so each coin is offered
        // once.
        for (const QString &coin : priceOiTextList(analysis.value(u"available_symbols"_s)))
            if (!coins.contains(coin))
                coins.append(coin);
        auto *coin = new QuickPickSelector({.id = u"symbol"_s,
                                            .value = f.symbol.isEmpty() ? std::nullopt : std::optional(f.symbol),
                                            .options = buildQuickPickOptions(coins),
                                            .onChanged = [c](const QString &value) { c->onPriceOiSymbolChanged(value); },
                                            .label = t::coinChoice(language()),
                                            .followsLinkedCoin = true});
        wrap->addWidget(coin);
    }
    QStringList timeframes;
    for (const QString &tf : priceOiTextList(analysis.value(u"available_timeframes"_s)))
        if (!timeframes.contains(tf))
            timeframes.append(tf);
    DropdownDefinition dropdown;
    for (const QString &tf : timeframes)
        dropdown.options.append({.value = tf, .label = tf, .key = u"price-oi-timeframe-option:"_s + tf});
    // The current value is set only when it is among the options. Otherwise the selector has no
    // choice, and the key built below ends after the colon.
    if (timeframes.contains(f.timeframe))
        dropdown.current = f.timeframe;
    dropdown.key = t::timeframeChoice(language()) + u':' + (timeframes.contains(f.timeframe) ? f.timeframe : QString());
    // With no timeframes to choose from, the callback stays unset.
    if (!timeframes.isEmpty())
        dropdown.onChanged = [c](const QVariant &value) { c->onPriceOiTimeframeChanged(value.toString()); };
    auto *selector = new CompactSelector(dropdown, 72, 86, t::timeframeChoice(language()));
    selector->setObjectName(u"price-oi-timeframe"_s);
    selector->setToolTip(t::timeframeChoice(language()));
    wrap->addWidget(selector);
    if (!summary) {
        auto *open = new OpenInMyChartButton(f.symbol, f.timeframe, 18);
        wrap->addWidget(open);
        auto *segments = new QWidget();
        segments->setObjectName(u"price-oi-window"_s);
        segments->setToolTip(t::windowChoice(language()));
        auto *line = new QHBoxLayout(segments);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        segments->setStyleSheet(segmentedButtonSheet(8, 30));
        const QList<QuickPickOption> choices = windowChoices(kWindows);
        for (int i = 0; i < choices.size(); ++i) {
            auto *segment = new QToolButton(segments);
            segment->setObjectName(u"price-oi-window-"_s + choices[i].value);
            segment->setText(choices[i].label);
            segment->setCheckable(true);
            // Compares as text, so a window of 24 checks the choice whose value is "24". A window
            // outside the list leaves all segments unchecked.
            segment->setChecked(choices[i].value == QString::number(f.windowHours));
            segment->setProperty("segmented", true);
            segment->setProperty("segmentEdge", i == 0 ? u"first"_s : i == choices.size() - 1 ? u"last"_s : u"middle"_s);
            const int hours = choices[i].value.toInt();
            // With `segments` as the context object the connection ends when the row is destroyed,
            // so a replaced row can't call the controller.
            connect(segment, &QToolButton::clicked, segments, [c, hours] { c->onPriceOiWindowChanged(hours); });
            line->addWidget(segment);
        }
        wrap->addWidget(segments);
    }
    return row;
}

// Renews the quick picks and the inline row only when something they show has changed. The key
// joins view, coin, timeframe, window and style with the two lists of choices as compact JSON, in
// which an absent list becomes null. Anything new that the controls display has to be added to the
// key, or it will go stale on screen.
void PriceOiPanel::renderControls()
{
    const PriceOiFields &f = m_controller->fields();
    const QJsonObject analysis = f.analysis.value_or(QJsonObject());
    const QString key = f.view + u'|' + f.symbol + u'|' + f.timeframe + u'|' + QString::number(f.windowHours) + u'|'
                        + m_styleKey + u'|'
                        + QString::fromUtf8(QJsonDocument(QJsonArray{analysis.value(u"available_symbols"_s),
                                                                     analysis.value(u"available_timeframes"_s)})
                                                .toJson(QJsonDocument::Compact));
    if (key == m_controlsKey)
        return;
    m_controlsKey = key;
    PriceOiController *c = m_controller.get();
    const bool summary = f.view == u"SUMMARY";
    m_controls->setTitle(t::filterAndSort(language()));
    m_controls->setSummary(priceOiFilterSummary(f));
    QList<QuickPickSpec> picks;
    if (!summary) {
        QStringList coins;
        for (const QString &coin : priceOiTextList(analysis.value(u"available_symbols"_s)))
            if (!coins.contains(coin))
                coins.append(coin);
        picks.append({.id = u"symbol"_s,
                      .value = f.symbol.isEmpty() ? std::nullopt : std::optional(f.symbol),
                      .options = buildQuickPickOptions(coins),
                      .onChanged = [c](const QString &value) { c->onPriceOiSymbolChanged(value); },
                      .label = t::coinChoice(language()),
                      .followsLinkedCoin = true});
    }
    QStringList timeframes;
    for (const QString &tf : priceOiTextList(analysis.value(u"available_timeframes"_s)))
        if (!timeframes.contains(tf))
            timeframes.append(tf);
    picks.append({.id = u"timeframe"_s,
                  .value = f.timeframe,
                  .options = timeframeChoicesForWindow(language(), timeframes, std::nullopt),
                  .onChanged = [c](const QString &value) { c->onPriceOiTimeframeChanged(value); },
                  .label = t::timeframeChoice(language())});
    if (!summary)
        picks.append({.id = u"window"_s,
                      .value = QString::number(f.windowHours),
                      .options = windowChoices(kWindows),
                      .onChanged = [c](const QString &value) {
                          // Text that is no whole number is ignored; without the check toInt would
                          // turn it into a window of 0 hours.
                          bool whole = false;
                          const int hours = value.toInt(&whole);
                          if (whole)
                              c->onPriceOiWindowChanged(hours);
                      },
                      .label = t::windowChoice(language())});
    m_controls->setQuickPicks(std::move(picks));
    // Passed as a function, so the row is built from the fields as they are when it is called, not
    // as they are now.
    m_controls->setContent([this] { return inlineControls(); });
}

// Sets the two warnings and the status bar. All three are hidden in SUMMARY, as they speak of a
// single coin's data.
void PriceOiPanel::renderNotices()
{
    const PriceOiFields &f = m_controller->fields();
    const bool summary = f.view == u"SUMMARY";
    const QJsonObject health = priceOiMapOrEmpty(f.analysis ? f.analysis->value(u"collection_health"_s) : QJsonValue());
    const bool stale = !summary && health.value(u"status"_s) == QJsonValue(u"STALE"_s);
    m_stale->setVisible(stale);
    if (stale) {
        m_staleText->setText(t::stale(language()));
        // The chip is made anew on each pass while the data is stale, because the time it shows
        // may have changed. Clearing the pointer keeps the next pass from deleting it twice when
        // no time is given and no chip follows.
        delete m_staleChip;
        m_staleChip = nullptr;
        const std::optional<QString> synced = priceOiText(health.value(u"last_successfully_synchronized"_s));
        if (synced) {
            m_staleChip = new PanelMetaChip(t::lastRefreshed(language()), *synced, m_stale);
            m_staleChip->setObjectName(u"price-oi-stale-synced"_s);
            static_cast<QHBoxLayout *>(m_stale->layout())->addWidget(m_staleChip);
        }
    }
    const QJsonObject repair = priceOiMapOrEmpty(health.value(u"historical_repair"_s));
    const bool notice = !summary && shouldShowRecoveryNotice(repair);
    m_recovery->setVisible(notice);
    if (notice)
        m_recoveryText->setText(historyRecoveryNoticeText(language(), repair));
    m_status->setVisible(!summary);
    m_divider->setVisible(true);
    if (!summary) {
        const bool chart = f.view == u"CHART";
        // The legend is built once per style for CHART and removed for the other views. Showing or
        // hiding it by the toggle is not part of the key; that goes through setShowLegend on every
        // pass.
        const QString legendKey = m_styleKey + (chart ? u"|chart"_s : u"|none"_s);
        if (legendKey != m_legendKey) {
            m_legendKey = legendKey;
            m_status->setLegend(chart ? legend() : nullptr);
        }
        m_status->setShowLegend(chart && f.showLegend);
        m_status->setLastRefreshed(priceOiText(f.analysis ? f.analysis->value(u"last_updated"_s) : QJsonValue()));
    }
}

// Fills the view in use, then settles the scrolling. Views that aren't shown keep their old
// content and catch up when chosen, because their serial or key no longer matches. An unknown view
// name ends in the last branch, the overview.
void PriceOiPanel::renderView()
{
    const PriceOiFields &f = m_controller->fields();
    const QJsonObject analysis = f.analysis.value_or(QJsonObject());
    if (f.view == u"SUMMARY") {
        // The summary also depends on its side and the timeframe, so the serial of the analysis
        // alone would miss changes made by the user.
        const QString key = QString::number(f.analysisSerial) + u'|' + f.summarySide + u'|' + f.timeframe + u'|' + m_styleKey;
        if (key != m_summaryKey) {
            m_summaryKey = key;
            m_summary->setSpec(priceOiSummarySpec(*m_controller, language()));
        }
        m_views->setCurrentWidget(m_summary);
    } else if (f.view == u"CHART") {
        m_views->setCurrentWidget(m_chart->parentWidget());
        // Needs `rows` to be set whenever there is an analysis, as it is dereferenced here. The
        // chart has no cache key and is rendered on each pass.
        if (f.rows->isEmpty()) {
            m_chart->hide();
        } else {
            m_chart->show();
        }
        m_chart->render();
    } else if (f.view == u"OUTCOMES") {
        if (m_outcomesSerial != f.analysisSerial || m_outcomesStyle != m_styleKey) {
            m_outcomesSerial = f.analysisSerial;
            m_outcomesStyle = m_styleKey;
            m_outcomes->setContent(language(), analysis);
        }
        m_views->setCurrentWidget(m_outcomes);
    } else {
        if (m_overviewSerial != f.analysisSerial || m_overviewStyle != m_styleKey) {
            m_overviewSerial = f.analysisSerial;
            m_overviewStyle = m_styleKey;
            const QJsonValue latest = analysis.value(u"latest"_s);
            // Anything but a JSON object, null included, is passed on as no reading, which makes
            // the overview show its no-data text.
            m_overview->setContent(language(), latest.isObject() ? std::optional(latest.toObject()) : std::nullopt,
                                   analysis);
        }
        m_views->setCurrentWidget(m_overview);
    }
    // Scrolling mode: a short chart scrolls with the whole column around a 320 px chart area.
    const double height = m_body->height();
    // A body of 600 px scrolls in any layout; one of 700 px scrolls only in a compact window
    // outside full screen. The other views never do.
    m_scrolling = f.view == u"CHART" && height > 0 && (height < 640 || (!m_inputs.fullScreen && compact()));
    if (m_scrolling) {
        m_views->setFixedHeight(kChartArea);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // setFixedHeight sets both the minimum and the maximum, so both have to be released here.
        // Otherwise the views would keep 320 px after leaving scrolling mode.
        m_views->setMinimumHeight(0);
        m_views->setMaximumHeight(QWIDGETSIZE_MAX);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void PriceOiPanel::renderHeader()
{
    const PriceOiFields &f = m_controller->fields();
    // Comes before the header test because a full-screen panel has no header but still reports its
    // view to the guide, in lower case, such as "chart".
    if (m_inputs.guideFocus)
        m_inputs.guideFocus->set(f.view.toLower());
    if (!m_header)
        return;
    m_title->setFullText(t::title(language()));
    m_guide->setPanelTitle(t::title(language()));
    m_guide->setCurrentTab(f.view.toLower());
    m_legendToggle->setVisible(f.view == u"CHART");
    m_legendToggle->setShowLegend(f.showLegend);
    m_fullScreen->setVisible(static_cast<bool>(m_inputs.onOpenFullScreen));
    m_refresh->setVisible(!f.loading);
    m_refreshRing->setVisible(f.loading);
}

// May be called at any time after build. It can lead back to itself, since a new card height may
// resize the panel; this settles because the same inputs give the same height.
void PriceOiPanel::render()
{
    const PriceOiFields &f = m_controller->fields();
    // Set before the render steps, which compare their keys against it.
    m_styleKey = styleKey();
    renderHeader();
    if (!m_inputs.fullScreen)
        m_card->setFixedHeight(int(priceOiCardHeight(m_inputs.panelHeight, compact())));
    if (!f.analysis) {
        // The ring appears only during a load that runs before the preferences are there. Any
        // other state without an analysis, a later load included, shows the no-data text.
        m_body->setCurrentWidget(f.loading && !f.preferencesLoaded ? m_waiting : static_cast<QWidget *>(m_noData));
        return;
    }
    m_body->setCurrentWidget(m_scroll);
    m_tabs->setCurrent(f.view);
    renderControls();
    renderNotices();
    renderView();
}

// The inputs are stored first, so a render set off by the controller already sees them. The
// closing render is needed for values that matter to the layout alone, such as the panel height.
void PriceOiPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    m_controller->setHostInputs(inputs);
    render();
}

// Keeps the stored inputs in step with the controller but doesn't render; whatever changes arrives
// through the changed signal.
void PriceOiPanel::setReloadCounter(int counter)
{
    m_inputs.reloadCounter = counter;
    m_controller->setReloadCounter(counter);
}

// A panel that is never shown loads nothing. The flag is set before start, so hiding and showing
// the panel again doesn't start the controller twice.
void PriceOiPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_controller->start();
}

void PriceOiPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Compares keys because such events also arrive when nothing relevant has changed. render
    // stores the new key, so a repeat of the event stops here.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && m_styleKey != styleKey())
        render();
}

// The scrolling mode depends on the height of the body, so every resize goes through render; the
// keys keep most of the work from being repeated.
void PriceOiPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

} // namespace vantorel
