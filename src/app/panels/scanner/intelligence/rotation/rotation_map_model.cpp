/*
 * Turns the loaded rotation readings and the leaderboard into a dense grid of cells, and supplies
 * the sizes, labels, colours and tooltip text that go with it. build picks up to twelve distinct
 * coins in leaderboard order, then drops each reading entry into the cell of its coin and time.
 * Rows come from the leaders and columns from the readings, so a pair without an entry stays
 * blank. The model shares ownership of the readings and goes back to their list when the whole
 * object behind a cell is wanted.
 */
#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

#include <algorithm>

#include <QSet>

#include "alerts/stringify_value.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The cap on rows, counted after the filter and after repeated coins are dropped.
constexpr int kRotationCoins = 12;
const QColor kAmber(0xFF, 0xC1, 0x07);

// A missing, null or empty value shows as a dash, so the tooltip's lines keep their form.
QString shownValue(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return u"—"_s;
    const QString text = rotationTextOf(value);
    return text.isEmpty() ? u"—"_s : text;
}
} // namespace

RotationMapModel RotationMapModel::build(const QList<QJsonObject> &leaders, const QString &symbolFilter,
                                         std::shared_ptr<const RotationReadings> readings)
{
    RotationMapModel model;
    // A null argument leaves the default empty readings in place: m_readings must never be null,
    // since the accessors follow it unchecked.
    if (readings)
        model.m_readings = std::move(readings);
    const RotationReadings &read = *model.m_readings;
    // Every reading's time is a column (also of coins not shown).
    std::vector<int> rowOfSymbol(size_t(read.symbols.size()), -1);
    QSet<QString> shown;
    for (const QJsonObject &leader : leaders) {
        if (model.m_symbols.size() >= kRotationCoins)
            break;
        if (!leader.contains(u"symbol") || !matchesSymbolFilter(symbolFilter, leader))
            continue;
        const QString symbol = rotationTextOf(leader.value(u"symbol"));
        // A repeated coin keeps the row of its first, higher place among the leaders.
        if (shown.contains(symbol))
            continue;
        shown.insert(symbol);
        const int index = read.symbolIndex.value(symbol, -1);
        // Ties the coin's index in the readings to its row; it has to come before the append,
        // while the list's size is still that row. A coin without readings gets a row too, just a
        // blank one, and coins not shown stay at -1.
        if (index >= 0)
            rowOfSymbol[size_t(index)] = int(model.m_symbols.size());
        model.m_symbols.append(symbol);
    }
    model.m_hasReadings = read.hasReadings;

    // A dense grid keyed by coin and time; a later reading of the same pair overwrites.
    const size_t columns = size_t(read.columns.size());
    model.m_cells.assign(size_t(model.m_symbols.size()) * columns, RotationCell());
    for (const RotationReadings::Entry &entry : read.entries) {
        const int row = rowOfSymbol[size_t(entry.symbol)];
        // Row-major: with 5 columns, row 2 and column 3 land at 2 * 5 + 3 = 13. cell() must use
        // the same formula.
        if (row >= 0)
            model.m_cells[size_t(row) * columns + size_t(entry.column)] = {
                .reading = entry.reading,
                .confidence = entry.confidence,
                .eventCount = entry.eventCount,
                .direction = entry.direction};
    }
    return model;
}

RotationMapModel RotationMapModel::build(const QList<QJsonObject> &leaders, const QString &symbolFilter,
                                         const QJsonValue &rotation)
{
    return build(leaders, symbolFilter, std::make_shared<const RotationReadings>(RotationReadings::read(rotation)));
}

// Does no bounds check, so both indexes must lie within rowCount() and columnCount(). The
// reference is good for as long as the model lives.
const RotationCell &RotationMapModel::cell(int row, int column) const
{
    return m_cells[size_t(row) * size_t(m_readings->columns.size()) + size_t(column)];
}

std::optional<int> RotationMapModel::rowOf(const QString &symbol) const
{
    const qsizetype row = m_symbols.indexOf(symbol);
    return row < 0 ? std::nullopt : std::optional<int>(int(row));
}

// Matches the exact text: two spellings of one instant are two columns.
std::optional<int> RotationMapModel::columnOf(const QString &timestamp) const
{
    const auto column = m_readings->columnIndex.constFind(timestamp);
    return column == m_readings->columnIndex.cend() ? std::nullopt : std::optional<int>(*column);
}

QJsonObject RotationMapModel::reading(int row, int column) const
{
    // Checked here because cell() would read outside the grid; a position out of range answers
    // like a blank cell.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    const int index = cell(row, column).reading;
    return index < 0 ? QJsonObject() : m_readings->list.at(index).toObject();
}

RotationMapMetrics RotationMapMetrics::of(QSizeF screen)
{
    return {.symbolWidth = wideLayoutScale(screen, 92),
            .headerHeight = wideLayoutScale(screen, 26),
            .columnWidth = wideLayoutScale(screen, 22),
            .rowHeight = wideLayoutScale(screen, 28)};
}

// At the base sizes, row 1 and column 2 give x = 45, y = 55 and a box of 20 by 26 px, which leaves
// 2 px between neighbours.
QRectF RotationMapMetrics::cellBox(int row, int column) const
{
    return {column * columnWidth + 1, headerHeight + row * rowHeight + 1, columnWidth - 2, rowHeight - 2};
}

// "2024-05-01T09:30:00Z" gives "09:30". The length alone decides; the text is not parsed.
QString rotationHeaderLabel(const QString &timestamp)
{
    return timestamp.size() >= 16 ? timestamp.mid(11, 5) : timestamp;
}

// 30 columns give a stride of 5 and labels at 0, 5, 10, 15, 20 and 25; with fewer than 12 each
// column is labelled.
int rotationLabelStride(int columns)
{
    return std::max(1, columns / 6);
}

// Confidence 0 gives 0.2, so a weak reading still shows; 70 gives 0.7 and 100 about 0.91, which
// stays below full opacity.
double rotationCellOpacity(double confidence)
{
    return confidence / 140.0 + 0.2;
}

QColor rotationDirectionColor(RotationDirection direction)
{
    switch (direction) {
    case RotationDirection::Bullish:
        return scannerDirectionColor(u"BULLISH"_s);
    case RotationDirection::Bearish:
        return scannerDirectionColor(u"BEARISH"_s);
    case RotationDirection::Neutral:
        break;
    }
    return scannerDirectionColor(u"NEUTRAL"_s);
}

// The grid's paintCells mixes the same colour itself from colours it fetched once, so a change to
// the rule belongs in both places.
QColor rotationCellColor(const RotationCell &cell)
{
    QColor color = rotationDirectionColor(cell.direction);
    color.setAlphaF(float(rotationCellOpacity(cell.confidence)));
    return color;
}

bool rotationCellHasBorder(const RotationCell &cell)
{
    return cell.eventCount >= 1;
}

QColor rotationBorderColor()
{
    return kAmber;
}

QString rotationCellTooltip(const QJsonObject &reading)
{
    const AppLocalizations &language = AppLocalizations::current();
    const QJsonValue direction = reading.value(u"direction");
    const QString directionText = direction.isUndefined() || direction.isNull() ? u"NEUTRAL"_s : rotationTextOf(direction);
    // Confidence and event count pass through the readers that filled the cell, so the tip agrees
    // with the painting: a raw confidence of 250 counts as 100 in both.
    const QStringList lines{
        rotationTextOf(reading.value(u"symbol")) + u"  "_s + rotationTextOf(reading.value(u"timestamp")),
        directionLabel(language, directionText) + u"  "_s + formatFixed(rotationConfidenceOf(reading.value(u"confidence")), 1)
            + u"/100"_s,
        intelligenceText::price() + u": "_s + shownValue(reading.value(u"last_price")),
        columnLabel(language, u"support_level"_s) + u" / "_s + columnLabel(language, u"resistance_level"_s) + u": "_s
            + shownValue(reading.value(u"support_level")) + u" / "_s + shownValue(reading.value(u"resistance_level")),
        intelligenceText::event() + u": "_s + QString::number(rotationEventCountOf(reading.value(u"event_count"))),
    };
    return lines.join(u'\n');
}

} // namespace vantorel
