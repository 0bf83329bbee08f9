#include "panels/scanner/intelligence/rotation/rotation_readings.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include <QDateTime>
#include <QJsonObject>

#include "alerts/stringify_value.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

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

// Latin-1 keys compare fastest with the stored ones.
constexpr QLatin1StringView kTimestamp("timestamp");
constexpr QLatin1StringView kSymbol("symbol");
constexpr QLatin1StringView kConfidence("confidence");
constexpr QLatin1StringView kEventCount("event_count");
constexpr QLatin1StringView kDirection("direction");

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
} // namespace

QString rotationTextOf(const QJsonValue &value)
{
    // Most readings carry plain texts; anything else takes the general text form.
    return value.isString() ? value.toString() : stringifyValue(QVariant(value));
}

double rotationConfidenceOf(const QJsonValue &value)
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

int rotationEventCountOf(const QJsonValue &value)
{
    if (value.isDouble())
        return int(value.toDouble());
    if (value.isString())
        return int(readIntegerText(value.toString()).value_or(0));
    return 0;
}

RotationDirection rotationDirectionOf(const QJsonValue &value)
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

int compareTimestampTexts(const QString &a, const QString &b)
{
    const std::optional<QDateTime> first = tryParseDateTime(a);
    const std::optional<QDateTime> second = tryParseDateTime(b);
    if (first && second)
        return *first < *second ? -1 : (*second < *first ? 1 : 0);
    return a.compare(b);
}

RotationReadings RotationReadings::read(const QJsonValue &rotation)
{
    RotationReadings out;
    out.list = rotation.toArray();
    const QJsonArray &list = out.list;
    out.entries.reserve(size_t(list.size()));

    // Readings come coin by coin in time order, so the column after the last one and the last
    // coin are tried before the tables.
    QStringList seen; // times in order of first sight
    QHash<QString, int> seenIndex;
    int next = 0;
    QString lastSymbol;
    int lastSymbolIndex = -1;
    qsizetype places[5] = {-1, -1, -1, -1, -1};
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        if (!item.isObject())
            continue;
        out.hasReadings = true;
        const QJsonObject reading = item.toObject();
        const QString timestamp = rotationTextOf(memberAt(reading, places[0], kTimestamp));
        int column = next;
        if (column >= seen.size() || seen[column] != timestamp) {
            const auto found = seenIndex.constFind(timestamp);
            if (found != seenIndex.cend()) {
                column = *found;
            } else {
                column = int(seen.size());
                seenIndex.insert(timestamp, column);
                seen.append(timestamp);
            }
        }
        next = column + 1;
        const QString symbol = rotationTextOf(memberAt(reading, places[1], kSymbol));
        if (lastSymbolIndex < 0 || symbol != lastSymbol) {
            lastSymbol = symbol;
            const auto found = out.symbolIndex.constFind(symbol);
            if (found != out.symbolIndex.cend()) {
                lastSymbolIndex = *found;
            } else {
                lastSymbolIndex = int(out.symbols.size());
                out.symbolIndex.insert(symbol, lastSymbolIndex);
                out.symbols.append(symbol);
            }
        }
        out.entries.push_back({.symbol = lastSymbolIndex,
                               .column = column,
                               .reading = int(i),
                               .confidence = float(rotationConfidenceOf(memberAt(reading, places[2], kConfidence))),
                               .eventCount = rotationEventCountOf(memberAt(reading, places[3], kEventCount)),
                               .direction = rotationDirectionOf(memberAt(reading, places[4], kDirection))});
    }

    const std::vector<int> order = timestampOrder(seen);
    std::vector<int> columnOfSeen(order.size());
    out.columns.reserve(qsizetype(order.size()));
    out.columnIndex.reserve(qsizetype(order.size()));
    for (size_t position = 0; position < order.size(); ++position) {
        columnOfSeen[size_t(order[position])] = int(position);
        out.columns.append(seen[order[position]]);
        out.columnIndex.insert(seen[order[position]], int(position));
    }
    for (Entry &entry : out.entries)
        entry.column = columnOfSeen[size_t(entry.column)];
    return out;
}

} // namespace vantorel
