/*
 * Builds the widgets for a forecast card from its block descriptions. addForecastBlocks walks the
 * blocks in order and hands each to the builder for its kind; a tile's builder gives the tile a
 * function that calls addForecastBlocks again, so tiles can nest. The store is passed down as a
 * plain pointer and captured by that function, so it must still be valid when a tile builds its
 * content.
 */
#include "panels/forecast/cards/forecast_block_views.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/widgets/glyph_icon.h"

#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/forecast_widgets.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QWidget *noticeView(const ForecastNoticeBlock &notice, QWidget *parent)
{
    auto *view = new ForecastNotice(notice.text, notice.warning, parent);
    view->setObjectName(notice.key);
    return view;
}

// The table, its gap above it being the frame's; notices of the section follow it.
void addComparison(const ForecastSectionBlock &section, QVBoxLayout &column, QWidget *parent)
{
    auto *table = new ForecastTable(section.id, section.firstColumnTitle, section.columnTitles, section.rows, parent);
    // The comparison's key; the table's own name is its table key.
    table->setProperty("forecastKey", QString(u"forecast-comparison:"_s + section.id));
    column.addWidget(table);
    for (const ForecastNoticeBlock &notice : section.notices)
        column.addWidget(noticeView(notice, parent));
}
} // namespace

QWidget *forecastSectionView(const ForecastSectionBlock &section, ForecastPageStore *store, QWidget *parent)
{
    ForecastSectionFrame *frame = forecastSectionFrame(section.id, section.title, nullptr, section.icon, section.accent,
                                                       parent);
    // Without a tile the table goes straight into the frame; with one, the frame holds just the
    // tile, which builds the table through the function given to it.
    if (!section.tile) {
        addComparison(section, *frame->contentLayout(), frame);
        return frame;
    }
    const ForecastSectionTile &tile = *section.tile;
    // The section is captured by copy, since the function may run after the caller's block is
    // gone.
    frame->setContent(new ForecastExpansionTile(
        tile.key, tile.title, QString(), tile.storageKey, store,
        [section](QVBoxLayout &content, QWidget *owner) { addComparison(section, content, owner); }, frame));
    return frame;
}

QWidget *forecastTileView(const ForecastTileBlock &tile, ForecastPageStore *store, QWidget *parent)
{
    // A gap of 8 above and an inner margin of 8 on both sides.
    auto *holder = new QWidget(parent);
    holder->setObjectName(tile.key + u":holder"_s);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(0);
    auto *view = new ForecastExpansionTile(
        tile.key, tile.title, tile.subtitle, tile.storageKey, store,
        [content = tile.content, store](QVBoxLayout &lines, QWidget *owner) {
            // A tile may come without a content function; calling an empty std::function would
            // throw, so the tile is left empty.
            if (content)
                addForecastBlocks(lines, content(), store, owner);
        },
        holder);
    // Without an accent the header gets no icon here, even though the block's icon field has a
    // default.
    if (tile.accent)
        view->header()->setIcon(glyphIcon(tile.icon, *tile.accent));
    column->addWidget(view);
    return holder;
}

void addForecastBlocks(QVBoxLayout &layout, const ForecastBlocks &blocks, ForecastPageStore *store, QWidget *parent)
{
    // The last branch takes whichever kind is left, so a new kind added to ForecastBlock needs its
    // own test here, or std::get throws.
    for (const ForecastBlock &block : blocks) {
        if (const auto *notice = std::get_if<ForecastNoticeBlock>(&block))
            layout.addWidget(noticeView(*notice, parent));
        else if (const auto *tile = std::get_if<ForecastTileBlock>(&block))
            layout.addWidget(forecastTileView(*tile, store, parent));
        else
            layout.addWidget(forecastSectionView(std::get<ForecastSectionBlock>(block), store, parent));
    }
}

} // namespace vantorel
