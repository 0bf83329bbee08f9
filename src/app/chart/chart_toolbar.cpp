/*
 * Lays out the chart's symbol and timeframe controls in two forms, inline when wide and behind a
 * collapsed bar when narrow. setModel() stores the state and callbacks, and rebuild() passes them
 * to the controls, which get their content from buildContent() through a callback. A single
 * forecast strip is moved between the chip row and the narrow row; since the chip row is thrown
 * away on a rebuild, the strip has to leave it first and placeStrip() has to run last. A resize
 * leads to a rebuild only when the collapsed state has changed.
 */
#include "chart/chart_toolbar.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/chart_texts.h"
#include "chart/chart_toolbar_texts.h"
#include "chart/chart_tour_card.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/selection/quick_pick.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {

// Only handed to the controls as their breakpoint. The rest of the toolbar asks isCollapsed() and
// does not compare widths, so the two cannot disagree.
constexpr double kWideToolbar = 600;
// Used twice: as the real margins of the inline row and as the spacing the controls are told
// about. Sharing one constant keeps the two equal.
const QMargins kRowMargins(8, 4, 8, 4);

// Holds the forecast strip at the end of the timeframe chips. The row it sits in is thrown away
// whenever the controls rebuild; the strip goes back to the toolbar first.
class ForecastSlot final : public QWidget
{
public:
    ForecastSlot(ChartForecastStrip *strip, QWidget *home, QWidget *parent)
        : QWidget(parent), m_strip(strip), m_home(home)
    {
        setObjectName(u"price-forecast-slot"_s);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 0, 0);
        if (strip) {
            strip->setInline(true);
            layout->addWidget(strip);
            // The strip was hidden explicitly before it came here, so adding it to the layout is
            // not enough to show it. An empty strip stays hidden.
            strip->setVisible(strip->hasContent());
        }
    }
    ~ForecastSlot() override
    {
        // A newer slot or the narrow row may already hold the strip when this slot is deleted
        // late, so only a strip still parented here is moved. Left in place, it would be deleted
        // along with the slot's other children.
        if (m_strip && m_strip->parentWidget() == this) {
            m_strip->hide();
            m_strip->setParent(m_home);
        }
    }
    Q_DISABLE_COPY_MOVE(ForecastSlot)

private:
    QPointer<ChartForecastStrip> m_strip;
    QPointer<QWidget> m_home;
};

// A one-line row that scrolls sideways and is as tall as what it holds. When it is longer than
// its place (a large text size, a narrow window), a scroll bar under it reaches the rest.
class ChipRowScroll final : public QScrollArea
{
public:
    explicit ChipRowScroll(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row fills the viewport while there is room and keeps its minimum width when there is
        // not, which is what makes it scroll.
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The bar takes height from the row when it appears, so its show and hide events have to
        // reach eventFilter().
        horizontalScrollBar()->installEventFilter(this);
    }
    Q_DISABLE_COPY_MOVE(ChipRowScroll)

    void setRow(QWidget *row)
    {
        // The scroll area takes ownership of the row. The row must already have its layout, as its
        // size hint sets the height of the whole area.
        setWidget(row);
        row->installEventFilter(this);
    }
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), rowHeight()}; }
    // A minimum width of 0 lets the toolbar become narrower than the chips; otherwise a long row
    // would widen the window instead of scrolling.
    QSize minimumSizeHint() const override { return {0, rowHeight()}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool rowChanged = watched == widget() && event->type() == QEvent::LayoutRequest;
        const bool barToggled = watched == horizontalScrollBar()
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide);
        // Tells the parent layout that the size hints have changed, so it reads rowHeight() again.
        // The event itself is still passed on.
        if (rowChanged || barToggled)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int rowHeight() const
    {
        if (!widget())
            return 0;
        const QScrollBar *bar = horizontalScrollBar();
        // With chips 30 high and a bar 12 high the area asks for 42 while the bar shows and 30
        // otherwise. isVisibleTo() answers correctly even while the toolbar itself is still
        // hidden.
        return widget()->sizeHint().height() + (bar->isVisibleTo(this) ? bar->sizeHint().height() : 0);
    }
};

QList<QuickPickOption> sameValueOptions(const QStringList &values)
{
    QList<QuickPickOption> options;
    for (const QString &value : values)
        options.append(QuickPickOption{value, value});
    return options;
}

// A symbol that is not in the list gives no value rather than one the options do not contain.
QuickPickSpec symbolSpec(const ChartToolbarModel &model)
{
    return QuickPickSpec{.id = u"symbol"_s,
                         .value = model.symbols.contains(model.symbol) ? std::optional(model.symbol) : std::nullopt,
                         .options = sameValueOptions(model.symbols),
                         .onChanged = model.onSymbol,
                         .label = chartText::symbol(),
                         .followsLinkedCoin = true};
}

QuickPickSpec timeframeSpec(const ChartToolbarModel &model)
{
    return QuickPickSpec{.id = u"timeframe"_s,
                         .value = model.timeframe,
                         .options = sameValueOptions(model.timeframes),
                         .onChanged = model.onTimeframe,
                         .label = chartToolbarText::selectTimeframe()};
}

} // namespace

// Builds one chip per timeframe in a scrolling row. With no current timeframe no chip is selected
// and all of them can be tapped. The trailing widget, when given, is taken over by the row and
// deleted with it.
QWidget *timeframeChips(const QStringList &timeframes, const std::optional<QString> &current,
                        const std::function<void(const QString &)> &onPick, QWidget *trailing, QWidget *parent)
{
    const ThemeTokens &theme = appliedTheme();
    auto *scroll = new ChipRowScroll(parent);
    scroll->setObjectName(u"candlestick-timeframes"_s);
    scroll->setAccessibleName(chartToolbarText::selectTimeframe());
    auto *row = new QWidget();
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(6);
    for (const QString &timeframe : timeframes) {
        const bool selected = current == timeframe;
        auto *chip = new AppChip(timeframe, selected ? theme.primary : theme.onSurfaceVariant, row);
        chip->setObjectName(u"candlestick-timeframe-option:"_s + timeframe);
        chip->setTinted(selected);
        // Captures copies, as the chip outlives this call's arguments.
        chip->setSemanticLabel(timeframe);
        // The current timeframe is not a choice.
        if (!selected && onPick)
            chip->setOnTap([onPick, timeframe] { onPick(timeframe); });
        // Chips keep their full text (its size is known only once placed): a long row scrolls.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(chip);
    }
    if (trailing) {
        trailing->setParent(row);
        // The trailing element (the forecast chip) keeps its whole width and takes what is left.
        trailing->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        layout->addWidget(trailing, 1);
    } else {
        layout->addStretch(1);
    }
    scroll->setRow(row);
    return scroll;
}

// Creates the parts that stay for the toolbar's whole life: controls, narrow row, tour box and
// divider. The changing parts come with the first setModel(). The strip is taken over here, as the
// destructor deletes it.
ChartToolbar::ChartToolbar(ChartForecastStrip *strip, QWidget *parent)
    : QWidget(parent), m_strip(strip)
{
    setObjectName(u"price-chart-toolbar"_s);
    m_column = new QVBoxLayout(this);
    // No side margins: the controls decide inline or collapsed on the toolbar's own width.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_controls = new CollapsibleControls(this);
    m_controls->setObjectName(u"price-chart-controls"_s);
    m_controls->setBreakpoint(kWideToolbar);
    m_controls->setOuterSpacing(kRowMargins);
    m_controls->setTitle(chartToolbarText::filterAndSort());
    m_column->addWidget(m_controls);

    m_narrowRow = new QWidget(this);
    m_narrowRow->setObjectName(u"price-chart-narrow-row"_s);
    auto *narrow = new QVBoxLayout(m_narrowRow);
    narrow->setContentsMargins(8, 0, 8, 0);
    narrow->setSpacing(2);
    // Shows the refresh time in the narrow form only; inline, a chip in the row does that, and
    // placeStrip() hides this row.
    m_status = new PanelStatusBar(m_narrowRow);
    m_status->setObjectName(u"price-chart-status"_s);
    m_status->setShowLegend(false);
    m_status->setRefreshing(false);
    narrow->addWidget(m_status);
    m_column->addWidget(m_narrowRow);

    m_tourBox = new QWidget(this);
    auto *tourLayout = new QVBoxLayout(m_tourBox);
    tourLayout->setContentsMargins(8, 6, 8, 8);
    m_tourBox->hide();
    m_column->addWidget(m_tourBox);

    m_divider = new QFrame(this);
    m_divider->setObjectName(u"price-chart-toolbar-divider"_s);
    m_divider->setFixedHeight(1);
    m_column->addWidget(m_divider);
    if (m_strip) {
        m_strip->hide();
        m_strip->setParent(this);
    }
}

ChartToolbar::~ChartToolbar()
{
    // The strip may sit in a row that is deleted later than this toolbar.
    delete m_strip.data();
}

bool ChartToolbar::isWide() const
{
    return !m_controls->isCollapsed();
}

void ChartToolbar::setModel(ChartToolbarModel model)
{
    m_model = std::move(model);
    rebuild();
}

// Passes the whole model to the controls again. The strip is brought home before the content is
// replaced, and it is placed only after the controls have had the chance to build the new row.
void ChartToolbar::rebuild()
{
    const bool collapsed = m_controls->isCollapsed();
    // Remembered so that resizeEvent() can tell whether the parts built here still match the form
    // the controls are in.
    m_builtCollapsed = collapsed;
    m_controls->setTitle(chartToolbarText::filterAndSort());
    // Reads "BTC/USDT · 1h"; without a timeframe the part after the dot is empty.
    m_controls->setSummary(m_model.symbol + u" · "_s + m_model.timeframe.value_or(QString()));
    QList<QuickPickSpec> picks;
    if (!m_model.symbols.isEmpty())
        picks.append(symbolSpec(m_model));
    if (!m_model.timeframes.isEmpty())
        picks.append(timeframeSpec(m_model));
    m_controls->setQuickPicks(picks);
    // The bell and More stand in the collapsed bar only while it shows; inline, the row has them.
    QWidget *trailing = nullptr;
    if (collapsed) {
        trailing = new QWidget();
        trailing->setObjectName(u"price-chart-toolbar-actions"_s);
        auto *actions = new QHBoxLayout(trailing);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(0);
        if (m_model.makeAlertButton) {
            // The factory may return null, in which case no bell is shown.
            if (QWidget *bell = m_model.makeAlertButton(trailing))
                actions->addWidget(bell);
        }
        if (m_model.makeMoreButton)
            actions->addWidget(m_model.makeMoreButton(trailing));
    }
    // Null when inline, which leaves the collapsed bar without buttons of its own.
    m_controls->setTrailing(trailing);
    if (m_strip) {
        m_strip->hide();
        m_strip->setParent(this);
    }
    // The controls keep this function and may call it after the toolbar is gone, so it holds a
    // guarded pointer and then gives no content.
    m_controls->setContent([self = QPointer(this)]() -> QWidget * { return self ? self->buildContent() : nullptr; });
    m_status->setLastRefreshed(m_model.lastUpdated);

    // The card is created or removed only when its visibility changes, so a rebuild while it is
    // showing keeps the same card.
    if (m_model.tourVisible && !m_tour) {
        m_tour = new ChartTourCard(
            [self = QPointer(this)] {
                if (self && self->m_model.onDismissTour)
                    self->m_model.onDismissTour();
            },
            m_tourBox);
        m_tourBox->layout()->addWidget(m_tour);
        m_tour->show();
    } else if (!m_model.tourVisible && m_tour) {
        // The tour's own button may have led here.
        m_tour->hide();
        m_tourBox->layout()->removeWidget(m_tour);
        m_tour->setParent(nullptr);
        m_tour->deleteLater();
        m_tour = nullptr;
    }
    m_tourBox->setVisible(m_tour != nullptr);
    const ThemeTokens &theme = appliedTheme();
    m_divider->setStyleSheet(u"background-color: %1; border: none;"_s.arg(theme.outlineVariant.name()));
    placeStrip();
}

// Called by the controls for the inline row as well as for the sheet, so it looks at the collapsed
// state at the time of the call. The widget is returned without a parent, for the caller to place.
QWidget *ChartToolbar::buildContent()
{
    const bool wide = !m_controls->isCollapsed();
    auto *content = new QWidget();
    content->setObjectName(u"price-chart-controls-content"_s);
    auto *selector = new QuickPickSelector(symbolSpec(m_model), content);
    selector->setObjectName(u"candlestick-symbol-selector"_s);
    if (!wide) {
        // Narrow (the controls sheet): the selector, then the chips on a line of their own.
        auto *lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        lines->addWidget(selector, 0, Qt::AlignLeft);
        // No trailing slot here: in the narrow form the strip sits in the row under the bar, not
        // in the sheet.
        lines->addWidget(timeframeChips(m_model.timeframes, m_model.timeframe, m_model.onTimeframe, nullptr, content));
        return content;
    }
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(kRowMargins);
    row->setSpacing(8);
    row->addWidget(selector);
    // Starts without a parent and is moved into the chip row by timeframeChips(). Creating it
    // already pulls the strip out of its present place.
    auto *slot = new ForecastSlot(m_strip, this, nullptr);
    row->addWidget(timeframeChips(m_model.timeframes, m_model.timeframe, m_model.onTimeframe, slot, content), 1);
    // The chip exists only when there is a time to show, which is why setLastRefreshed() rebuilds
    // when the time first appears or goes away.
    if (m_model.lastUpdated) {
        auto *stamp = new PanelMetaChip(lastRefreshedLabel(), *m_model.lastUpdated, content);
        stamp->setObjectName(u"price-last-refreshed"_s);
        row->addWidget(stamp);
    }
    if (m_model.makeAlertButton) {
        if (QWidget *bell = m_model.makeAlertButton(content))
            row->addWidget(bell);
    }
    if (m_model.makeMoreButton)
        row->addWidget(m_model.makeMoreButton(content));
    return content;
}

// Puts the strip where the current form wants it and can be called again without effect. Being
// wide is not enough: until the inline content exists there is no slot, and the strip waits in the
// hidden narrow row.
void ChartToolbar::placeStrip()
{
    const bool wide = !m_controls->isCollapsed();
    m_narrowRow->setVisible(!wide);
    if (!m_strip)
        return;
    QWidget *inlineContent = m_controls->inlineContent();
    // Looked up by key: the slot has no meta-object of its own.
    QWidget *slot = wide && inlineContent ? inlineContent->findChild<QWidget *>(u"price-forecast-slot"_s) : nullptr;
    if (slot && m_strip->parentWidget() != slot) {
        m_strip->setInline(true);
        slot->layout()->addWidget(m_strip);
    } else if (!slot && m_narrowRow->layout()->indexOf(m_strip) < 0) {
        m_strip->setInline(false);
        // Position 0 puts the strip above the status bar.
        static_cast<QVBoxLayout *>(m_narrowRow->layout())->insertWidget(0, m_strip);
    }
    m_strip->setVisible(m_strip->hasContent());
}

// An unchanged time does nothing, and a new value only updates the texts in place, so a regular
// refresh does not throw away the row. Past the rebuild branch the text has a value, because two
// empty ones are equal and have already returned.
void ChartToolbar::setLastRefreshed(const std::optional<QString> &text)
{
    if (text == m_model.lastUpdated)
        return;
    const bool appeared = text.has_value() != m_model.lastUpdated.has_value();
    m_model.lastUpdated = text;
    m_status->setLastRefreshed(text);
    if (appeared) {
        rebuild();
        return;
    }
    if (QWidget *inlineContent = m_controls->inlineContent()) {
        if (auto *stamp = inlineContent->findChild<PanelMetaChip *>(u"price-last-refreshed"_s))
            stamp->setValue(*text);
    }
}

void ChartToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Catches a form that had already changed before this event. rebuild() stores the new state,
    // so the check does not fire again for the same change.
    if (m_controls->isCollapsed() != m_builtCollapsed) {
        rebuild();
        return;
    }
    // The controls flip between inline and collapsed on this width; the bell, More and the strip
    // follow them once they have.
    QTimer::singleShot(0, this, [this] {
        // Several resizes may queue several of these checks; after the first rebuild the others
        // find the states equal. Qt drops the call if the toolbar is destroyed before it runs.
        if (m_controls->isCollapsed() != m_builtCollapsed)
            rebuild();
    });
}

} // namespace vantorel
