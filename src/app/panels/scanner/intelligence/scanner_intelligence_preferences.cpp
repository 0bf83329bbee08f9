/*
 * Converts the panel's filter and view choices to and from one JSON object kept as text. Reading
 * is tolerant: unknown or missing values fall back to defaults, and text that is no JSON object
 * leaves the fields untouched. A nested object or list where a plain value belongs stops the
 * reading midway through a private exception that does not leave this code. Writing builds the
 * text by hand from members that are already JSON, under the same keys the reader uses, so a new
 * preference must be added on both sides.
 */
#include "panels/scanner/intelligence/scanner_intelligence_preferences.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <QVariant>

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/value_readers.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Thrown by plainMember and caught in applyScannerIntelligencePreferences; it carries no data
// because the reader only needs to stop.
struct DamagedMember
{
};

// A text or number member that holds an object or a list has no form worth reading: the record
// is damaged from there on.
QVariant plainMember(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (value.isObject() || value.isArray())
        throw DamagedMember{};
    return QVariant(value);
}

bool absent(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    return value.isNull() || value.isUndefined();
}

// A missing member and a JSON null both mean no choice; other plain values, numbers included, are
// turned into text.
std::optional<QString> optionalText(const QJsonObject &record, const QString &key)
{
    const QVariant value = plainMember(record, key);
    if (absent(record, key))
        return std::nullopt;
    return stringifyValue(value);
}

QString textOr(const QJsonObject &record, const QString &key, const QString &fallback)
{
    return optionalText(record, key).value_or(fallback);
}

// Compares in 64 bits, so a huge number is not first cut down to one that happens to match. For
// the window hours 168 is kept, while 48 is not in the list and becomes 24.
int oneOf(qint64 value, std::initializer_list<int> allowed, int fallback)
{
    for (const int choice : allowed) {
        if (value == choice)
            return choice;
    }
    return fallback;
}

// The order of the lines decides what survives a damaged record: with an object under "timeframe",
// the view, symbol and rotation filter are already set, and everything from the timeframe on keeps
// its earlier value.
void applyMembers(const QJsonObject &record, ScannerIntelligenceFields &fields)
{
    fields.view = intelligenceViewNamed(record.value(u"view"_s).toString()).value_or(IntelligenceView::Leaders);
    fields.symbol = optionalText(record, u"symbol"_s);
    fields.rotationSymbolFilter = textOr(record, u"rotation_symbol_filter"_s, u"ALL"_s);
    fields.timeframe = optionalText(record, u"timeframe"_s);
    fields.windowHours = oneOf(toIntLoose(plainMember(record, u"window_hours"_s)), {6, 24, 168}, 24);
    const QJsonValue legend = record.value(u"show_legend"_s);
    // Only a real JSON false hides the legend; a missing member, a 0 or the text "false" leaves it
    // shown.
    fields.showLegend = !(legend.isBool() && !legend.toBool());
    fields.direction = textOr(record, u"direction"_s, u"ALL"_s);
    fields.event = textOr(record, u"event"_s, u"ALL"_s);
    fields.minimumConfidence = asDoubleOrZero(plainMember(record, u"minimum_confidence"_s));
    fields.leaderSort = textOr(record, u"leader_sort"_s, u"opportunity"_s);
    fields.leaderLimit = oneOf(toIntLoose(plainMember(record, u"leader_limit"_s)), {12, 25, 9999}, 12);
}

QString jsonText(const QJsonValue &value)
{
    // A one-element array is the simplest document that writes a bare value.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: ["BTC"] becomes "BTC" with its quotes, and Qt has done the
    // escaping.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The shortest text that reads back as the same number, with ".0" on whole numbers, which
// QJsonDocument would drop. JSON has no NaN or infinity: those are written as null (read as 0).
QString numberWithFraction(double value)
{
    if (!std::isfinite(value))
        return u"null"_s;
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 70 becomes "70.0", while 0.1 stays as it is. A text with an exponent, such as 1e+20, is left
    // alone, because adding ".0" after the exponent would not be valid JSON.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}
} // namespace

void applyScannerIntelligencePreferences(const QString &recordText, ScannerIntelligenceFields &fields)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(recordText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // Members set before the damage are kept; there is no rollback to the earlier fields.
    try {
        applyMembers(document.object(), fields);
    } catch (const DamagedMember &) {
    }
}

QString scannerIntelligencePreferencesText(const ScannerIntelligenceFields &fields)
{
    // Written by hand so that the members keep this order and the confidence its fraction.
    const QList<std::pair<QString, QString>> members{
        {u"view"_s, jsonText(intelligenceViewName(fields.view))},
        {u"symbol"_s, jsonText(textOrNull(fields.symbol))},
        {u"rotation_symbol_filter"_s, jsonText(fields.rotationSymbolFilter)},
        {u"timeframe"_s, jsonText(textOrNull(fields.timeframe))},
        {u"window_hours"_s, QString::number(fields.windowHours)},
        {u"show_legend"_s, fields.showLegend ? u"true"_s : u"false"_s},
        {u"direction"_s, jsonText(fields.direction)},
        {u"event"_s, jsonText(fields.event)},
        {u"minimum_confidence"_s, numberWithFraction(fields.minimumConfidence)},
        {u"leader_sort"_s, jsonText(fields.leaderSort)},
        {u"leader_limit"_s, QString::number(fields.leaderLimit)},
    };
    QStringList parts;
    parts.reserve(members.size());
    // The values are JSON text already, so only the key is encoded here; encoding a value again
    // would quote it twice.
    for (const auto &[key, value] : members)
        parts.append(jsonText(key) + u':' + value);
    return u'{' + parts.join(u',') + u'}';
}

} // namespace vantorel
