#include "panels/forecast/cards/forecast_block_views.h"

#include <QVBoxLayout>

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
    if (!section.tile) {
        addComparison(section, *frame->contentLayout(), frame);
        return frame;
    }
    const ForecastSectionTile &tile = *section.tile;
    frame->setContent(new ForecastExpansionTile(
        tile.key, tile.title, QString(), tile.storageKey, store,
        [section](QVBoxLayout &content, QWidget *owner) { addComparison(section, content, owner); }, frame));
    return frame;
}

void addForecastBlocks(QVBoxLayout &layout, const ForecastBlocks &blocks, ForecastPageStore *store, QWidget *parent)
{
    for (const ForecastBlock &block : blocks) {
        if (const auto *notice = std::get_if<ForecastNoticeBlock>(&block))
            layout.addWidget(noticeView(*notice, parent));
        else
            layout.addWidget(forecastSectionView(std::get<ForecastSectionBlock>(block), store, parent));
    }
}

} // namespace vantorel
