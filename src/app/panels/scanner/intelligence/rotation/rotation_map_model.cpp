#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

#include <algorithm>
#include <numeric>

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
constexpr int kRotationCoins = 12;
const QColor kAmber(0xFF, 0xC1, 0x07);

// Most readings carry plain texts; anything else takes the general text form.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : stringifyValue(QVariant(value));
}

double confidenceOf(const QJsonValue &value)
{
    double confidence = 0;
    if (value.isDouble())
        confidence = value.toDouble();
    else if (value.isString())
        confidence = readDoubleText(value.toString()).value_or(0);
    if (!(confidence > 0)) // NaN too
        return 0;
    return std::min(confidence, 100.0);
}

int eventCountOf(const QJsonValue &value)
{
    if (value.isDouble())
        return int(value.toDouble());
    if (value.isString())
        return int(readIntegerText(value.toString()).value_or(0));
    return 0;
}

RotationDirection directionOf(const QJsonValue &value)
{
    if (!value.isString())
        return RotationDirection::Neutral;
    const QString text = value.toString();
    if (text.compare(u"BULLISH", Qt::CaseInsensitive) == 0)
        return RotationDirection::Bullish;
    if (text.compare(u"BEARISH", Qt::CaseInsensitive) == 0)
        return RotationDirection::Bearish;
    return RotationDirection::Neutral;
}

QString shownValue(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return u"—"_s;
    const QString text = textOf(value);
    return text.isEmpty() ? u"—"_s : text;
}
} // namespace

RotationMapModel RotationMapModel::build(const QList<QJsonObject> &leaders, const QString &symbolFilter,
                                         const QJsonValue &rotation)
{
    RotationMapModel model;
    QHash<QString, int> rowIndex;
    for (const QJsonObject &leader : leaders) {
        if (model.m_symbols.size() >= kRotationCoins)
            break;
        if (!leader.contains(u"symbol") || !matchesSymbolFilter(symbolFilter, leader))
            continue;
        const QString symbol = textOf(leader.value(u"symbol"));
        if (rowIndex.contains(symbol))
            continue;
        rowIndex.insert(symbol, int(model.m_symbols.size()));
        model.m_symbols.append(symbol);
    }

    // One pass: every reading's time becomes a column (also of coins not shown); the readings of
    // shown coins are kept with their column in order of first sight.
    struct Placed
    {
        int row;
        int column;
        int reading;
    };
    std::vector<Placed> placed;
    model.m_rotation = rotation.toArray();
    QStringList seen;
    QHash<QString, int> seenIndex;
    const QJsonArray &list = model.m_rotation;
    placed.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        if (!item.isObject())
            continue;
        model.m_hasReadings = true;
        const QJsonObject reading = item.toObject();
        const QString timestamp = textOf(reading.value(u"timestamp"));
        auto column = seenIndex.constFind(timestamp);
        if (column == seenIndex.cend()) {
            column = seenIndex.insert(timestamp, int(seen.size()));
            seen.append(timestamp);
        }
        const auto row = rowIndex.constFind(textOf(reading.value(u"symbol")));
        if (row != rowIndex.cend())
            placed.push_back({*row, *column, int(i)});
    }

    // Each distinct time is read once, then ordered.
    std::vector<std::optional<qint64>> times;
    times.reserve(size_t(seen.size()));
    for (const QString &text : std::as_const(seen)) {
        const std::optional<QDateTime> time = tryParseDateTime(text);
        times.push_back(time ? std::optional<qint64>(time->toMSecsSinceEpoch()) : std::nullopt);
    }
    std::vector<int> order(size_t(seen.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (times[size_t(a)] && times[size_t(b)])
            return *times[size_t(a)] < *times[size_t(b)];
        return seen[a] < seen[b];
    });
    std::vector<int> columnOfSeen(order.size());
    model.m_columns.reserve(qsizetype(order.size()));
    for (size_t position = 0; position < order.size(); ++position) {
        columnOfSeen[size_t(order[position])] = int(position);
        model.m_columns.append(seen[order[position]]);
        model.m_columnIndex.insert(seen[order[position]], int(position));
    }

    // A dense grid keyed by coin and time; a later reading of the same pair overwrites.
    model.m_cells.assign(size_t(model.m_symbols.size()) * size_t(model.m_columns.size()), RotationCell());
    for (const Placed &p : placed) {
        const QJsonObject reading = list.at(p.reading).toObject();
        RotationCell &cell = model.m_cells[size_t(p.row) * model.m_columns.size() + columnOfSeen[size_t(p.column)]];
        cell.reading = p.reading;
        cell.confidence = float(confidenceOf(reading.value(u"confidence")));
        cell.eventCount = eventCountOf(reading.value(u"event_count"));
        cell.direction = directionOf(reading.value(u"direction"));
    }
    return model;
}

std::optional<int> RotationMapModel::rowOf(const QString &symbol) const
{
    const qsizetype row = m_symbols.indexOf(symbol);
    return row < 0 ? std::nullopt : std::optional<int>(int(row));
}

std::optional<int> RotationMapModel::columnOf(const QString &timestamp) const
{
    const auto column = m_columnIndex.constFind(timestamp);
    return column == m_columnIndex.cend() ? std::nullopt : std::optional<int>(*column);
}

QJsonObject RotationMapModel::reading(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    const int index = cell(row, column).reading;
    return index < 0 ? QJsonObject() : m_rotation.at(index).toObject();
}

RotationMapMetrics RotationMapMetrics::of(QSizeF screen)
{
    return {.symbolWidth = wideLayoutScale(screen, 92),
            .headerHeight = wideLayoutScale(screen, 26),
            .columnWidth = wideLayoutScale(screen, 22),
            .rowHeight = wideLayoutScale(screen, 28)};
}

QRectF RotationMapMetrics::cellBox(int row, int column) const
{
    return {column * columnWidth + 1, headerHeight + row * rowHeight + 1, columnWidth - 2, rowHeight - 2};
}

int compareTimestampTexts(const QString &a, const QString &b)
{
    const std::optional<QDateTime> first = tryParseDateTime(a);
    const std::optional<QDateTime> second = tryParseDateTime(b);
    if (first && second)
        return *first < *second ? -1 : (*second < *first ? 1 : 0);
    return a.compare(b);
}

QString rotationHeaderLabel(const QString &timestamp)
{
    return timestamp.size() >= 16 ? timestamp.mid(11, 5) : timestamp;
}

int rotationLabelStride(int columns)
{
    return std::max(1, columns / 6);
}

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
    const QString directionText = direction.isUndefined() || direction.isNull() ? u"NEUTRAL"_s : textOf(direction);
    const QStringList lines{
        textOf(reading.value(u"symbol")) + u"  "_s + textOf(reading.value(u"timestamp")),
        directionLabel(language, directionText) + u"  "_s + formatFixed(confidenceOf(reading.value(u"confidence")), 1)
            + u"/100"_s,
        intelligenceText::price() + u": "_s + shownValue(reading.value(u"last_price")),
        columnLabel(language, u"support_level"_s) + u" / "_s + columnLabel(language, u"resistance_level"_s) + u": "_s
            + shownValue(reading.value(u"support_level")) + u" / "_s + shownValue(reading.value(u"resistance_level")),
        intelligenceText::event() + u": "_s + QString::number(eventCountOf(reading.value(u"event_count"))),
    };
    return lines.join(u'\n');
}

} // namespace vantorel
