#pragma once

#include <optional>
#include <vector>

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include "chart/indicators/candle_columns.h"

namespace vantorel {

// The rows' "timestamp" texts end to end in one string: a text per candle costs a string
// header and an allocation each, which at a million candles is more than the candle itself.
class CandleTimestamps
{
public:
    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The candle's text; empty when its row had none (or not a text).
    QString at(qsizetype i) const;
    void append(QStringView text);
    // Every text of other after these.
    void append(const CandleTimestamps &other);
    void reserve(qsizetype count, qsizetype characters);
    qsizetype characters() const { return m_text.size(); }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

struct DecodedCandleAnswer
{
    // The answer's members other than "data".
    QJsonObject fields;
    CandleColumns columns;
    CandleTimestamps timestamps;
    // The first row's "open_time_ms" as olderPageAnchor reads it.
    std::optional<qint64> olderAnchor;
};

// A chart answer's body ({"data": [rows...], ...}) read without building a JSON map per row:
// the rows go straight into columns, read as readCandleColumns reads the maps (entries of "data"
// that are not objects are skipped). None when the body is not a JSON object.
std::optional<DecodedCandleAnswer> decodeCandleAnswer(QByteArrayView body);

} // namespace vantorel
