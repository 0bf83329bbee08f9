/*
 * Shows the funnel as a scrolling grid of tiles, one for each stage and one for performance.
 * render() builds the wanted contents from the scanner state and compares them with those last
 * shown; the first time it creates the tiles, later it only hands them new content. Positions are
 * worked out by hand in placeTiles, which runs after creation, on a resize and when the window
 * size watch calls. A tap on a stage tile goes back into the state through
 * openFunnelStageInSummary.
 */
#include "panels/scanner/intelligence/funnel/opportunity_funnel_view.h"

#include <cmath>

#include <QResizeEvent>
#include <QScrollBar>

#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/funnel/funnel_texts.h"
#include "panels/scanner/intelligence/funnel/opportunity_funnel_model.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kGap = 10;

// Icon and chips are left out because contents() fixes both for a given key. A field that can
// change under the same key has to be compared here, or its change would not be drawn.
bool sameContent(const FunnelTileContent &a, const FunnelTileContent &b)
{
    return a.key == b.key && a.color == b.color && a.title == b.title && a.headline == b.headline
           && a.items == b.items;
}
} // namespace

OpportunityFunnelView::OpportunityFunnelView(ScannerIntelligenceState &state, QWidget *parent)
    : QScrollArea(parent)
    , m_state(&state)
{
    setObjectName(u"scanner-funnel"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid's size is set by placeTiles, so the scroll area must not resize it to the viewport.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_grid = new QWidget();
    m_grid->setObjectName(u"scanner-funnel-grid"_s);
    setWidget(m_grid);
    QPointer<OpportunityFunnelView> self(this);
    // The tile height depends on the window's size as well as the view's, and the window can
    // change without a resize here. The guarded pointer covers a call that comes after the view is
    // gone.
    new WindowSizeWatch(this, [self] {
        if (self)
            self->placeTiles();
    });
    render();
}

QList<FunnelTileContent> OpportunityFunnelView::contents() const
{
    QList<FunnelTileContent> tiles;
    if (!m_state)
        return tiles;
    const ScannerIntelligenceFields &fields = m_state->fields();
    for (const FunnelStage &stage : funnelStages(fields, fields.data)) {
        tiles.append({.key = u"scanner-funnel-"_s + stage.stage,
                      .color = funnelStageColor(stage.stage),
                      .icon = funnelStageIcon(stage.stage),
                      .title = funnelStageLabel(stage.stage),
                      .headline = funnelText::symbols() + u": "_s + QString::number(stage.symbols),
                      .items = {funnelText::events() + u": "_s + QString::number(stage.longCount + stage.shortCount),
                                intelligenceText::bullish() + u": "_s + QString::number(stage.longCount),
                                intelligenceText::bearish() + u": "_s + QString::number(stage.shortCount)}});
    }
    const QJsonObject funnel = m_state->funnelForFilter();
    // No headline is set, so the tile puts a small gap in its place.
    tiles.append({.key = u"scanner-funnel-performance"_s,
                  .color = funnelPerformanceColor(),
                  .icon = FunnelIcon::Timeline,
                  .title = funnelText::performanceTitle(),
                  .items = {funnelFollowThroughChip(funnel, 15), funnelFollowThroughChip(funnel, 30),
                            funnelFollowThroughChip(funnel, 60)},
                  .chips = true});
    return tiles;
}

void OpportunityFunnelView::render()
{
    const QList<FunnelTileContent> next = contents();
    // The sizes are compared first because std::equal takes its length from the first list alone.
    const bool same = next.size() == m_shown.size()
                      && std::equal(next.begin(), next.end(), m_shown.begin(), sameContent);
    if (same)
        return;
    m_shown = next;
    // The six tiles stay; only what they show changes (a tap may be running in one of them).
    if (!m_tiles.isEmpty()) {
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setContent(next[i]);
        return;
    }
    for (const FunnelTileContent &content : next) {
        std::function<void()> onTap;
        // Only the performance tile uses chips, and it stands for no stage, so it gets no tap
        // action.
        if (!content.chips) {
            // Recovers the stage from the key: "scanner-funnel-EARLY" gives "EARLY". The prefix
            // must stay the same as the one in contents().
            const QString stage = content.key.mid(int(u"scanner-funnel-"_s.size()));
            QPointer<OpportunityFunnelView> self(this);
            onTap = [self, stage] {
                if (self && self->m_state)
                    openFunnelStageInSummary(*self->m_state, stage);
            };
        }
        auto *tile = new FunnelTile(content, std::move(onTap), m_grid);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        tile->show();
        m_tiles.append(tile);
    }
    placeTiles();
}

// A scroll area also gets its viewport's resizes here, so the tiles are placed again when the
// scroll bar comes or goes.
void OpportunityFunnelView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeTiles();
}

void OpportunityFunnelView::placeTiles()
{
    const int width = this->width();
    // Taken from the view's full width and not the viewport's, so the scroll bar's appearance
    // can't change the number of columns.
    m_columns = funnelColumns(width);
    const int tileHeight = int(std::lround(funnelTileHeight(windowLayoutSize(this), width)));
    // The bar takes its room only when the tiles overflow.
    const int rows = int((m_tiles.size() + m_columns - 1) / m_columns);
    const int height = rows * tileHeight + std::max(0, rows - 1) * kGap;
    const int inner = height > viewport()->height() || verticalScrollBar()->isVisible() ? viewport()->width() : width;
    const double tileWidth = (inner - (m_columns - 1) * kGap) / double(m_columns);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        // Both edges are rounded from the exact position, so errors don't add up along the row. At
        // 1105 wide with three columns a tile is 361.67 wide: the tiles span 0 to 362, 372 to 733
        // and 743 to 1105, ending exactly at the edge.
        const int left = int(std::lround(column * (tileWidth + kGap)));
        const int right = int(std::lround(column * (tileWidth + kGap) + tileWidth));
        m_tiles[i]->setGeometry(left, row * (tileHeight + kGap), right - left, tileHeight);
    }
    // The grid's height gives the scroll range, so it has to cover all the rows.
    m_grid->resize(inner, height);
}

} // namespace vantorel
