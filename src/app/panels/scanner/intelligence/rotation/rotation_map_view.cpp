/*
 * Sets the coin column beside the sideways-scrolling grid, feeds both from the panel state and
 * ties the grid's bar to the state's rotation scroll. render compares the state's readings, coins
 * and filter with those last used, builds a new model if one differs, and passes model and sizes
 * on to the widgets. From show to hide the view is attached to the scroll: the state moves the bar
 * through a callback, and the bar's changes are reported back. The state is held by a QPointer,
 * which turns null if the state is destroyed first.
 */
#include "panels/scanner/intelligence/rotation/rotation_map_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"
#include "panels/scanner/intelligence/rotation/rotation_symbol_column.h"
#include "panels/scanner/intelligence/rotation/rotation_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The child keeps its own size, as the grid needs in order to scroll. The viewport is a widget of
// its own, so its background fill has to be turned off as well.
QScrollArea *bareArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// Serves just to notice in render that the coins changed. A leader without a symbol adds an empty
// text, so the list still has one entry per leader.
QStringList symbolsOf(const QList<QJsonObject> &leaders)
{
    QStringList symbols;
    for (const QJsonObject &leader : leaders)
        symbols.append(leader.value(u"symbol").toVariant().toString());
    return symbols;
}
} // namespace

RotationMapView::RotationMapView(ScannerIntelligenceState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_model(std::make_shared<RotationMapModel>())
{
    setObjectName(u"scanner-rotation-map"_s);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);

    // Up and down: the coin column and the grid together.
    m_outer = bareArea(this);
    m_outer->setObjectName(u"scanner-rotation-vertical"_s);
    // Overrides bareArea: the content follows the view's width, so a grid wider than the space
    // left scrolls in the inner area and not here.
    m_outer->setWidgetResizable(true);
    m_outer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_symbols = new RotationSymbolColumn(content);
    // Both halves are held to the top, so their rows stay level when the view is taller than the
    // map.
    row->addWidget(m_symbols, 0, Qt::AlignTop);
    // Sideways: the grid alone, on the bar the state moves.
    m_inner = bareArea(content);
    m_inner->setObjectName(u"scanner-rotation-horizontal"_s);
    m_inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inner->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Made without a parent because setWidget takes ownership of it.
    m_grid = new RotationMapGrid();
    m_inner->setWidget(m_grid);
    row->addWidget(m_inner, 1, Qt::AlignTop);
    m_outer->setWidget(content);
    m_pages->addWidget(m_outer);

    m_empty = new QLabel(rotationText::noRecentData(), this);
    m_empty->setObjectName(u"scanner-rotation-empty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", u"muted"_s);
    m_pages->addWidget(m_empty);

    // The callbacks below hold the view weakly, so one that runs after the view is gone does
    // nothing.
    QPointer<RotationMapView> self(this);
    m_grid->onCellTapped = [self](const QString &symbol) {
        if (self && self->m_state)
            openSymbolInReplay(*self->m_state, symbol);
    };
    QScrollBar *bar = m_inner->horizontalScrollBar();
    // Both signals are needed: a new range changes the end that the state knows even when the
    // bar's value stays put.
    connect(bar, &QScrollBar::valueChanged, this, &RotationMapView::reportScroll);
    connect(bar, &QScrollBar::rangeChanged, this, &RotationMapView::reportScroll);
    m_sizeWatch = new WindowSizeWatch(this, [self] {
        if (self)
            self->render();
    });
    // m_built is still false, so this first call fills the widgets whatever the state holds.
    render();
}

RotationMapView::~RotationMapView()
{
    // Leaves no callback to a dead view in the state; it does nothing if hiding has already
    // detached.
    detachScroll();
}

QScrollBar *RotationMapView::rotationScrollBar() const
{
    return m_inner->horizontalScrollBar();
}

std::optional<QRectF> RotationMapView::cellRect(const QString &symbol, const QString &timestamp) const
{
    return m_grid->cellRect(symbol, timestamp);
}

void RotationMapView::render()
{
    if (!m_state)
        return;
    const ScannerIntelligenceFields &fields = m_state->fields();
    const QList<QJsonObject> leaders = m_state->filteredLeaders();
    const QStringList leaderSymbols = symbolsOf(leaders);
    const RotationMapMetrics metrics = RotationMapMetrics::of(windowLayoutSize(this));
    // Only a new answer or filter builds the map again.
    const bool same = m_built && fields.rotationReadings == m_rotation && leaderSymbols == m_leaderSymbols
                      && fields.rotationSymbolFilter == m_filter;
    // Two sizes stand for all four, which are scaled from the same window size. A resize alone
    // keeps the model and passes on the new sizes.
    const bool resized = metrics.columnWidth != m_metrics.columnWidth || metrics.rowHeight != m_metrics.rowHeight;
    if (!same) {
        m_model = std::make_shared<RotationMapModel>(
            RotationMapModel::build(leaders, fields.rotationSymbolFilter, fields.rotationReadings));
        // The readings are compared by pointer; holding them here keeps their address from being
        // used again for a later answer.
        m_rotation = fields.rotationReadings;
        m_leaderSymbols = leaderSymbols;
        m_filter = fields.rotationSymbolFilter;
        m_built = true;
    }
    if (same && !resized)
        return;
    m_metrics = metrics;
    m_grid->setModel(m_model, metrics);
    m_symbols->setSymbols(m_model->symbols(), metrics);
    // Read after setModel, which has just fixed the grid's height. The bar's height is added
    // whether or not it shows, so it never covers the last row: twelve coins at the base sizes
    // take 26 + 12 * 28 = 362 px plus the bar.
    m_inner->setFixedHeight(m_grid->height() + m_inner->horizontalScrollBar()->sizeHint().height());
    // Readings without a matching coin still show the map, with its time header and no rows.
    m_pages->setCurrentWidget(m_model->hasReadings() ? static_cast<QWidget *>(m_outer) : m_empty);
}

void RotationMapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before the scroll to the end, so that the state has this view's bar to move. Later
    // shows skip that scroll.
    attachScroll();
    // A map made anew (another theme or language) shows its newest end, as after a load.
    if (!m_shownOnce && m_state) {
        m_shownOnce = true;
        m_state->scrollRotationMapToEnd();
    }
}

void RotationMapView::hideEvent(QHideEvent *event)
{
    // A view being replaced is hidden before its successor shows, so it never detaches that one.
    detachScroll();
    QWidget::hideEvent(event);
}

void RotationMapView::attachScroll()
{
    if (!m_state || m_attached)
        return;
    m_attached = true;
    QPointer<RotationMapView> self(this);
    m_state->rotationScroll().attach([self](double offset) {
        if (!self)
            return;
        // The half pixel absorbs rounding: with an end reported as 500 and a bar now reaching 620,
        // an offset of 499.6 goes to 620, while 300.8 goes to 300.
        QScrollBar *bar = self->rotationScrollBar();
        // The end asked for may have grown with a new answer since it was last reported.
        if (offset >= self->m_state->rotationScroll().maxOffset() - 0.5)
            bar->setValue(bar->maximum());
        else
            bar->setValue(int(offset));
        // setValue emits nothing when the value stays the same, so the position is reported here
        // in any case.
        self->reportScroll();
    });
    // Gives the state this bar's position and range at once, without waiting for the bar to
    // change.
    reportScroll();
}

void RotationMapView::detachScroll()
{
    if (!m_attached)
        return;
    // Cleared even when the state is gone, which also silences reportScroll.
    m_attached = false;
    if (m_state)
        m_state->rotationScroll().detach();
}

void RotationMapView::reportScroll()
{
    // A hidden view's bar can still change, and must not overwrite the position of the view now
    // attached.
    if (!m_attached || !m_state)
        return;
    const QScrollBar *bar = rotationScrollBar();
    m_state->rotationScroll().report(bar->value(), bar->maximum());
}

} // namespace vantorel
