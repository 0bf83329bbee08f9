/*
 * Builds input rows and cards for the evidence tests and picks apart the block lists that come
 * back. Rows start from the shared ready row and take JSON members on top; the readers then pull
 * sections, ids, notices, rows or cell texts out in their original order.
 */
#pragma once

#include <QJsonArray>
#include <QStringList>

#include "../cards/card_fixtures.h"
#include "panels/forecast/cards/forecast_card_blocks.h"

namespace vantorel::test {

// A published row at the horizon with the given members merged in.
inline QJsonObject evidenceRow(int horizon, const char *members = "{}")
{
    QJsonObject row = readyRow();
    row.insert(QStringLiteral("horizon_minutes"), horizon);
    const QJsonObject extra = jsonObject(members);
    // The merge is shallow: a given "validation" object replaces the row's whole one, and a given
    // horizon_minutes would override the argument.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

inline ForecastCardRows evidenceCard(const ForecastRowsByHorizon &shown, QList<int> horizons = {60, 240})
{
    return ForecastCardRows{.symbol = QStringLiteral("BTCUSDT"), .horizons = std::move(horizons), .shown = shown,
                            .all = shown};
}

// The pointers lead into the given blocks, which must outlive them.
inline QList<const ForecastSectionBlock *> sectionsOf(const ForecastBlocks &blocks)
{
    QList<const ForecastSectionBlock *> out;
    for (const ForecastBlock &block : blocks) {
        if (const auto *section = std::get_if<ForecastSectionBlock>(&block))
            out.append(section);
    }
    return out;
}

inline QStringList idsOf(const ForecastBlocks &blocks)
{
    QStringList out;
    for (const ForecastSectionBlock *section : sectionsOf(blocks))
        out.append(section->id);
    return out;
}

inline QStringList noticeKeys(const ForecastBlocks &blocks)
{
    QStringList out;
    for (const ForecastBlock &block : blocks) {
        if (const auto *notice = std::get_if<ForecastNoticeBlock>(&block))
            out.append(notice->key);
    }
    return out;
}

// skip passes over earlier matches: with 1, the first match lowers it to 0 and the second is
// returned. Null when there are too few.
inline const ForecastTableRow *rowNamed(const ForecastSectionBlock &section, const QString &label, int skip = 0)
{
    for (const ForecastTableRow &row : section.rows) {
        if (row.label == label && skip-- == 0)
            return &row;
    }
    return nullptr;
}

inline QStringList cellTexts(const ForecastTableRow &row)
{
    QStringList out;
    for (const ForecastTableCell &cell : row.cells)
        out.append(cell.text);
    return out;
}

} // namespace vantorel::test
