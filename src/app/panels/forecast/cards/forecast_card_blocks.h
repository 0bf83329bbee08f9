#pragma once

#include <functional>
#include <optional>
#include <variant>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/widgets/glyph.h"
#include "panels/forecast/forecast_table_layout.h"

namespace vantorel {

class AppLocalizations;

// What a card shows, before any widget exists: notices and framed sections of tables, in order.
// The widgets only draw these.

struct ForecastNoticeBlock
{
    QString text;
    bool warning = false;
    QString key;
    friend bool operator==(const ForecastNoticeBlock &, const ForecastNoticeBlock &) = default;
};

// A collapsible tile around a section's table, its open state kept under the storage key.
struct ForecastSectionTile
{
    QString title;
    QString key;
    QString storageKey;
    friend bool operator==(const ForecastSectionTile &, const ForecastSectionTile &) = default;
};

// A framed table: id (the frame is keyed "forecast-panel:" + id, the table "forecast-comparison:"
// + id), title, icon, accent, columns ("Metric" then the horizons), rows, and notices inside the
// frame under the table.
struct ForecastSectionBlock
{
    QString id;
    QString title;
    Glyph icon = Glyph::OnlinePrediction;
    std::optional<QColor> accent;
    QString firstColumnTitle;
    QStringList columnTitles;
    QList<ForecastTableRow> rows;
    QList<ForecastNoticeBlock> notices;
    std::optional<ForecastSectionTile> tile;
};

struct ForecastTileBlock;
using ForecastBlock = std::variant<ForecastNoticeBlock, ForecastSectionBlock, ForecastTileBlock>;
using ForecastBlocks = QList<ForecastBlock>;

// A collapsible tile holding further blocks, made when it first opens; its open state is kept
// under the storage key for as long as the page lives.
struct ForecastTileBlock
{
    QString key;
    QString storageKey;
    QString title;
    QString subtitle;
    Glyph icon = Glyph::History;
    std::optional<QColor> accent;
    std::function<ForecastBlocks()> content;
};

// The section of one table over the card's horizons, with the usual "Metric" header.
ForecastSectionBlock buildComparisonSection(const QString &id, const QString &title, Glyph icon,
                                            const QList<int> &horizons, QList<ForecastTableRow> rows,
                                            const AppLocalizations &l10n);

// The sections of a list of blocks, for lookups.
const ForecastSectionBlock *findSection(const ForecastBlocks &blocks, const QString &id);

} // namespace vantorel
