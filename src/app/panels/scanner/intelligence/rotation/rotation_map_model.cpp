#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

#include <algorithm>
#include <numeric>

#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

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
    // Upper case is the backend's own: the exact compare spares the folding one.
    if (text == u"BULLISH")
        return RotationDirection::Bullish;
    if (text == u"BEARISH")
        return RotationDirection::Bearish;
    if (text.compare(u"BULLISH", Qt::CaseInsensitive) == 0)
        return RotationDirection::Bullish;
    if (text.compare(u"BEARISH", Qt::CaseInsensitive) == 0)
        return RotationDirection::Bearish;
    return RotationDirection::Neutral;
}

// Texts of one ISO shape with one and the same zone suffix ("Z" or "+08:00") order by instant
// exactly as they order as texts, whether or not each reads as a date-time: no parse needed.
bool isoWithOneZone(const QStringList &texts)
{
    static const QString shape = u"0000-00-00T00:00:00"_s;
    if (texts.isEmpty() || texts.first().size() < shape.size() + 1)
        return false;
    const QString &first = texts.first();
    const QStringView zone = QStringView(first).mid(shape.size());
    if (zone != u"Z" && !(zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':'))
        return false;
    for (const QString &text : texts) {
        if (text.size() != first.size() || QStringView(text).mid(shape.size()) != zone)
            return false;
        for (qsizetype i = 0; i < shape.size(); ++i) {
            const bool digit = text[i].isDigit();
            if (shape[i] == u'0' ? !digit : text[i] != shape[i])
                return false;
        }
    }
    return true;
}

// The positions of the texts in column order (compareTimestampTexts), each text read once.
std::vector<int> timestampOrder(const QStringList &texts)
{
    std::vector<int> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    if (isoWithOneZone(texts)) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
        return order;
    }
    std::vector<std::optional<qint64>> times;
    times.reserve(size_t(texts.size()));
    for (const QString &text : texts) {
        const std::optional<QDateTime> time = tryParseDateTime(text);
        times.push_back(time ? std::optional<qint64>(time->toMSecsSinceEpoch()) : std::nullopt);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (times[size_t(a)] && times[size_t(b)])
            return *times[size_t(a)] < *times[size_t(b)];
        return texts[a] < texts[b];
    });
    return order;
}

// The members read for every reading; Latin-1 keys compare fastest with the stored ones.
constexpr QLatin1StringView kTimestamp("timestamp");
constexpr QLatin1StringView kSymbol("symbol");
constexpr QLatin1StringView kConfidence("confidence");

// A member of a reading, tried first at the place it had in the reading before: one serializer
// writes every reading with its keys in one order, and a key compare at a known place costs a
// fraction of a search by key. A reading of another shape falls back to the search.
QJsonValue memberAt(const QJsonObject &reading, qsizetype &place, QLatin1StringView key)
{
    if (place >= 0 && place < reading.size()) {
        const auto at = reading.constBegin() + place;
        if (at.key() == key)
            return at.value();
    }
    const auto found = reading.constFind(key);
    if (found == reading.constEnd())
        return QJsonValue(QJsonValue::Undefined);
    place = found - reading.constBegin();
    return found.value();
}
constexpr QLatin1StringView kEventCount("event_count");
constexpr QLatin1StringView kDirection("direction");

// Runs of at least this many readings; at most this many runs.
constexpr qsizetype kMinRun = 2048;
constexpr int kMaxRuns = 4;

struct Placed
{
    int row;
    int column; // in order of first sight within its run, then in the whole list
    int reading;
};

// A run of the readings list, read on its own.
struct ReadingRun
{
    qsizetype from = 0;
    qsizetype to = 0;
    bool hasReadings = false;
    QStringList seen; // the run's times in order of first sight
    std::vector<Placed> placed;
};

// Fills containers of its own, not the shared run list: neighbouring runs must not share the
// cache lines that every reading writes. Readings come coin by coin in time order, so the column
// after the last one and the last coin are tried before the tables.
ReadingRun readReadings(const QJsonArray &list, const QHash<QString, int> &rowIndex, qsizetype from, qsizetype to)
{
    ReadingRun run{.from = from, .to = to};
    QHash<QString, int> seenIndex;
    seenIndex.reserve(std::min<qsizetype>(to - from, kMinRun));
    run.placed.reserve(size_t(to - from));
    int next = 0;
    QString lastSymbol;
    int lastRow = -1;
    qsizetype timestampPlace = -1;
    qsizetype symbolPlace = -1;
    for (qsizetype i = from; i < to; ++i) {
        const QJsonValue item = list.at(i);
        if (!item.isObject())
            continue;
        run.hasReadings = true;
        const QJsonObject reading = item.toObject();
        const QString timestamp = textOf(memberAt(reading, timestampPlace, kTimestamp));
        int column = next;
        if (column >= run.seen.size() || run.seen[column] != timestamp) {
            const auto found = seenIndex.constFind(timestamp);
            if (found != seenIndex.cend()) {
                column = *found;
            } else {
                column = int(run.seen.size());
                seenIndex.insert(timestamp, column);
                run.seen.append(timestamp);
            }
        }
        next = column + 1;
        const QString symbol = textOf(memberAt(reading, symbolPlace, kSymbol));
        if (symbol != lastSymbol || lastRow < 0) {
            lastSymbol = symbol;
            lastRow = rowIndex.value(symbol, -1);
        }
        if (lastRow >= 0)
            run.placed.push_back({lastRow, column, int(i)});
    }
    return run;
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

    // Every reading's time becomes a column (also of coins not shown); the cells of shown coins
    // are read at once. A week of readings is read in runs on the pool's threads and this one,
    // each into its own containers; the runs are then joined in list order, so that first sight
    // and "later wins" hold as in one pass.
    model.m_rotation = rotation.toArray();
    const QJsonArray &list = model.m_rotation;
    const int threads = std::clamp(QThread::idealThreadCount(), 1, kMaxRuns);
    const qsizetype runSize = std::max<qsizetype>(kMinRun, (list.size() + threads - 1) / threads);
    std::vector<ReadingRun> runs;
    for (qsizetype from = 0; from < list.size(); from += runSize)
        runs.push_back({.from = from, .to = std::min(list.size(), from + runSize)});
    const auto readRun = [&list, &rowIndex](ReadingRun &run) { run = readReadings(list, rowIndex, run.from, run.to); };
    if (runs.size() > 1)
        QtConcurrent::blockingMap(runs, readRun);
    else if (!runs.empty())
        readRun(runs.front());

    QStringList seen;
    QHash<QString, int> seenIndex;
    seenIndex.reserve(runs.empty() ? 0 : runs.front().seen.size());
    std::vector<Placed> placed;
    placed.reserve(size_t(list.size()));
    for (ReadingRun &run : runs) {
        model.m_hasReadings = model.m_hasReadings || run.hasReadings;
        // Runs mostly see the same times in the same order: the next column is tried first.
        std::vector<int> global(size_t(run.seen.size()));
        int next = 0;
        for (qsizetype local = 0; local < run.seen.size(); ++local) {
            const QString &time = run.seen[local];
            int column = next;
            if (column >= seen.size() || seen[column] != time) {
                const auto found = seenIndex.constFind(time);
                if (found != seenIndex.cend()) {
                    column = *found;
                } else {
                    column = int(seen.size());
                    seenIndex.insert(time, column);
                    seen.append(time);
                }
            }
            global[size_t(local)] = column;
            next = column + 1;
        }
        for (Placed &p : run.placed) {
            p.column = global[size_t(p.column)];
            placed.push_back(p);
        }
    }

    const std::vector<int> order = timestampOrder(seen);
    std::vector<int> columnOfSeen(order.size());
    model.m_columns.reserve(qsizetype(order.size()));
    for (size_t position = 0; position < order.size(); ++position) {
        columnOfSeen[size_t(order[position])] = int(position);
        model.m_columns.append(seen[order[position]]);
        model.m_columnIndex.insert(seen[order[position]], int(position));
    }

    // A dense grid keyed by coin and time; a later reading of the same pair overwrites.
    model.m_cells.assign(size_t(model.m_symbols.size()) * size_t(model.m_columns.size()), RotationCell());
    for (const Placed &p : placed)
        model.m_cells[size_t(p.row) * model.m_columns.size() + columnOfSeen[size_t(p.column)]].reading = p.reading;
    return model;
}

const RotationCell &RotationMapModel::cell(int row, int column) const
{
    RotationCell &cell = m_cells[size_t(row) * m_columns.size() + column];
    if (cell.read || cell.reading < 0)
        return cell;
    const QJsonObject reading = m_rotation.at(cell.reading).toObject();
    cell.confidence = float(confidenceOf(reading.value(kConfidence)));
    cell.eventCount = eventCountOf(reading.value(kEventCount));
    cell.direction = directionOf(reading.value(kDirection));
    cell.read = true;
    return cell;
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
