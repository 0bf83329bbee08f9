/*
 * Turns the fields of the scanner state into export material: the rows of the current view, the
 * CSV text, the file name and the caption for an image. exportRows() picks the rows,
 * buildScannerCsv() lays them out in columns, and exportCoverage() measures their time span for
 * both the CSV and the caption. The functions hold no state between calls apart from constant
 * tables; the worded texts follow the language in force.
 */
#include "panels/scanner/intelligence/export/scanner_export.h"

#include <charconv>
#include <cmath>

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include "foundation/values/date_parsing.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/intelligence_view_tabs.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

// The order is shared with metaValues in buildScannerCsv(), which is matched by index. A column
// added, removed or moved here needs the same change there, or values land under the wrong
// heading.
const QStringList &metadataColumns()
{
    static const QStringList columns{u"export_view"_s,    u"symbol"_s,         u"timeframe"_s,
                                     u"requested_window_hours"_s, u"timezone"_s, u"exported_at_utc"_s,
                                     u"coverage_start"_s, u"coverage_end"_s,   u"coverage_hours"_s,
                                     u"coverage_status"_s};
    return columns;
}

// Puts the text between quotes and doubles each quote inside it, so a"b becomes "a""b". Commas and
// line breaks need no more than the outer quotes. Text without a quote is appended in one piece.
void appendEscaped(QString &out, QStringView text)
{
    out += u'"';
    if (!text.contains(u'"')) {
        out += text;
    } else {
        for (QChar c : text) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
    }
    out += u'"';
}

void appendCell(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += u"\"\"";
        return;
    case QJsonValue::Array:
        // Compact JSON carries quotes of its own, so it is escaped like any text: the list ["a"]
        // becomes "[""a""]".
        appendEscaped(out, QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
        return;
    case QJsonValue::Object:
        appendEscaped(out, QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
        return;
    case QJsonValue::Bool:
        appendEscaped(out, value.toBool() ? u"true" : u"false");
        return;
    case QJsonValue::Double: {
        // The shortest text that reads back as the same number, whole numbers without a fraction;
        // written straight into the line, as most cells are numbers.
        const double d = value.toDouble();
        // Enough for both forms below: the shortest text of a double takes at most 24 characters
        // and a qint64 at most 20, so the error code needs no test.
        char buffer[40];
        std::to_chars_result written;
        // Below 9.0e15 a whole double lies under 2^53 and converts to qint64 exactly. This keeps
        // 1e15 as 1000000000000000, where the double form would choose the shorter 1e+15. Larger,
        // fractional and non-finite values take the second branch; the finite test comes first so
        // none of the last reaches the cast.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15)
            written = std::to_chars(buffer, buffer + sizeof buffer, qint64(d));
        else
            written = std::to_chars(buffer, buffer + sizeof buffer, d);
        out += u'"';
        out += QLatin1StringView(buffer, written.ptr - buffer);
        out += u'"';
        return;
    }
    case QJsonValue::String:
        appendEscaped(out, value.toString());
        return;
    }
}

} // namespace

QString csvEscape(const QJsonValue &value)
{
    QString out;
    appendCell(out, value);
    return out;
}

// Finds the earliest and latest timestamps in one pass, so the rows may come in any order. Rows
// whose timestamp is missing, not a string, blank or unparsable are passed over and do not spoil
// the rest. A single usable row gives a span of 0 seconds.
std::optional<ExportCoverage> exportCoverage(const QList<QJsonObject> &rows, int windowHours)
{
    const QJsonObject *first = nullptr;
    const QJsonObject *last = nullptr;
    QDateTime earliest;
    QDateTime latest;
    QString firstText;
    QString lastText;
    for (const QJsonObject &row : rows) {
        const QJsonValue value = row.value(u"timestamp");
        if (!value.isString())
            continue;
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            continue;
        const auto time = tryParseDateTime(text);
        if (!time)
            continue;
        // Ties keep the first row written.
        if (!first || *time < earliest) {
            // The pointer only marks that a first time was found; the text is kept beside the
            // parsed time so the result shows the row's own spelling, trimmed.
            first = &row;
            earliest = *time;
            firstText = text;
        }
        if (!last || *time > latest) {
            last = &row;
            latest = *time;
            lastText = text;
        }
    }
    if (!first)
        return std::nullopt;
    ExportCoverage coverage;
    coverage.start = firstText;
    coverage.end = lastText;
    coverage.seconds = earliest.msecsTo(latest) / 1000;
    // The limit for 24 hours is 86400 * 0.95 = 82080 seconds: a span of 82079 is partial, one of
    // exactly 82080 is not.
    coverage.partial = coverage.seconds < std::llround(double(windowHours) * 3600.0 * 0.95);
    return coverage;
}

QString exportTimeUtcText(const QDateTime &time)
{
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
}

// Works in two passes, because a late row can still add columns: the first gathers the columns and
// the values, the second writes the header and the lines. For rows {price, symbol} and {gap,
// price}, symbol takes metadata column 1, price becomes column 10 and gap column 11.
QString buildScannerCsv(const QString &exportedAtUtc, int windowHours, const QList<QJsonObject> &rows,
                        const std::optional<QString> &symbol, const std::optional<QString> &timeframe,
                        const QString &timeZone, const QString &viewName)
{
    if (rows.isEmpty())
        return {};
    const QStringList &meta = metadataColumns();
    // One walk over every row's members: the columns in order of first appearance, and each
    // row's values by column.
    QHash<QString, qsizetype> columnOf;
    // The metadata names take the first indexes, so a row member of the same name finds that
    // column instead of opening a second one.
    for (qsizetype i = 0; i < meta.size(); ++i)
        columnOf.insert(meta[i], i);
    // Holds the names outside the metadata only; the name at position n belongs to column
    // meta.size() + n.
    QStringList members;
    QList<QList<QJsonValue>> cells;
    cells.reserve(rows.size());
    // Rows mostly share their members: the previous row's key at the same place saves the lookup.
    QStringList previousKeys;
    // Runs parallel to previousKeys. Entries past the end of a shorter row stay from an older one
    // and remain right, since a column's index never changes once given.
    QList<qsizetype> previousColumns;
    for (const QJsonObject &row : rows) {
        QList<QJsonValue> line(meta.size() + members.size());
        qsizetype place = 0;
        // QJsonObject walks its keys in sorted order, so new members of the same row join the
        // columns alphabetically, not in the order of the received text.
        for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++place) {
            const QString key = it.key();
            qsizetype column;
            if (place < previousKeys.size() && previousKeys[place] == key) {
                column = previousColumns[place];
            } else {
                auto found = columnOf.constFind(key);
                if (found == columnOf.cend()) {
                    // The index is taken before the name is appended, while the size still equals
                    // the next free position. The line then grows by one so that the write below
                    // stays in range.
                    found = columnOf.insert(key, meta.size() + members.size());
                    members.append(key);
                    line.resize(meta.size() + members.size());
                }
                column = *found;
                if (place < previousKeys.size()) {
                    previousKeys[place] = key;
                    previousColumns[place] = column;
                } else {
                    previousKeys.append(key);
                    previousColumns.append(column);
                }
            }
            line[column] = it.value();
        }
        // Lines keep the width known at their time: in the example above the first has 11 values
        // and the second 12. The writing pass fills the difference.
        cells.append(std::move(line));
    }
    const auto coverage = exportCoverage(rows, windowHours);
    // One value for each metadata column, in the order of metadataColumns(). The coverage is that
    // of all the rows together, so each line repeats the same span; without one its texts stay
    // empty and the status is UNKNOWN.
    const QStringList metaValues{
        viewName,
        symbol.value_or(u"ALL"_s),
        timeframe.value_or(QString()),
        QString::number(windowHours),
        timeZone,
        exportedAtUtc,
        coverage ? coverage->start : QString(),
        coverage ? coverage->end : QString(),
        coverage ? QString::number(double(coverage->seconds) / 3600.0, 'f', 2) : QString(),
        !coverage ? u"UNKNOWN"_s : coverage->partial ? u"PARTIAL"_s : u"COMPLETE"_s,
    };

    QString out;
    // A rough 64 characters for each cell, header line included, to spare repeated growth; a wrong
    // guess costs only time or memory.
    out.reserve(int(64 * (meta.size() + members.size()) * (rows.size() + 1)));
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8 once it is
    // encoded.
    out += QChar(0xFEFF);
    auto appendHeader = [&](const QString &name, bool firstCell) {
        if (!firstCell)
            out += u',';
        appendEscaped(out, name);
    };
    for (qsizetype i = 0; i < meta.size(); ++i)
        appendHeader(meta[i], i == 0);
    for (const QString &name : std::as_const(members))
        appendHeader(name, false);
    const qsizetype columns = meta.size() + members.size();
    for (const QList<QJsonValue> &line : std::as_const(cells)) {
        out += u"\r\n";
        for (qsizetype i = 0; i < columns; ++i) {
            if (i > 0)
                out += u',';
            // A line shorter than the final width lacks the columns found after it; these count as
            // undefined and come out as empty quotes.
            const QJsonValue own = i < line.size() ? line[i] : QJsonValue(QJsonValue::Undefined);
            // Only metadata columns fall back to the shared value. A null in a member column stays
            // an empty cell.
            if (i < meta.size() && (own.isNull() || own.isUndefined()))
                appendEscaped(out, metaValues[i]);
            else
                appendCell(out, own);
        }
    }
    return out;
}

// Each run of other characters becomes one hyphen, then hyphens at both ends go: " ETH/USD! "
// turns into "ETH-USD". A value made up of such characters alone ends empty and gives the
// fallback, which is returned unchanged, so it has to be fit for a file name already.
QString sanitizeFileNamePart(const std::optional<QString> &value, const QString &fallback)
{
    static const QRegularExpression outside(u"[^A-Za-z0-9._-]+"_s);
    QString text = value.value_or(QString()).trimmed();
    text.replace(outside, u"-"_s);
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u'-')
        ++from;
    while (to > from && text[to - 1] == u'-')
        --to;
    text = text.mid(from, to - from);
    return text.isEmpty() ? fallback : text;
}

// For the view "leaders", no symbol, 5000 milliseconds and "csv" the name is
// scanner-leaders-all-5000.csv. The milliseconds keep exports made at different moments apart.
QString scannerExportFileName(const QString &extension, const std::optional<QString> &symbol, qint64 millis,
                              const QString &viewName)
{
    return u"scanner-"_s + sanitizeFileNamePart(viewName, u"all"_s) + u'-' +
           sanitizeFileNamePart(symbol, u"all"_s) + u'-' + QString::number(millis) + u'.' +
           sanitizeFileNamePart(extension, u"dat"_s);
}

// Must follow the same filter as the view's own drawing. Leaders, Rotation and Funnel leave the
// coin filter to their helpers, byCoin applies it for Confluence and Outcomes, and Replay takes
// its rows unfiltered. Absent data is read as an empty object.
QList<QJsonObject> exportRows(const ScannerIntelligenceFields &fields)
{
    const QJsonObject data = fields.data.value_or(QJsonObject());
    const QString &filter = fields.rotationSymbolFilter;
    auto byCoin = [&](const QString &member) {
        QList<QJsonObject> rows = rowsOf(data.value(member));
        rows.removeIf([&](const QJsonObject &row) { return !matchesSymbolFilter(filter, row); });
        return rows;
    };
    switch (fields.view) {
    case IntelligenceView::Leaders:
        return filteredLeaders(fields, fields.data, true);
    case IntelligenceView::Rotation:
        return rotationMapRows(filteredLeaders(fields, fields.data, true), data);
    case IntelligenceView::Funnel:
        // Wraps the single funnel object in a list, so this view gives exactly one row even
        // without data.
        return {funnelForFilter(fields, fields.data)};
    case IntelligenceView::Replay:
        return rowsOf(data.value(u"replay"));
    case IntelligenceView::Confluence:
        return byCoin(u"confluence"_s);
    case IntelligenceView::Outcomes:
        return byCoin(u"outcome_analytics"_s);
    // Leaves the switch for the empty list, on which the CSV export stops. With no default branch,
    // a compiler can point out a view added without a case.
    case IntelligenceView::RecentBreakouts:
        break;
    }
    return {};
}

std::optional<QString> scannerExportSymbol(const ScannerIntelligenceFields &fields)
{
    if (isMarketWideView(fields.view)) {
        if (fields.rotationSymbolFilter == u"ALL")
            return std::nullopt;
        return fields.rotationSymbolFilter;
    }
    return fields.symbol;
}

QString exportWindowLabel(int hours)
{
    return hours == 168 ? u"7d"_s : QString::number(hours) + u'h';
}

HistoryCoverageCaption historyCoverageLine(const ScannerIntelligenceFields &fields, const QString &timeZone)
{
    HistoryCoverageCaption caption;
    caption.title = intelligenceText::title() + u" · " + intelligenceViewTitle(fields.view);
    QStringList parts;
    const auto coin = scannerExportSymbol(fields);
    // A coin that is set but empty is shown like no coin at all, with the word for all.
    parts << (coin && !coin->isEmpty() ? *coin : intelligenceText::all());
    if (fields.timeframe && !fields.timeframe->isEmpty())
        parts << *fields.timeframe;
    parts << exportWindowLabel(fields.windowHours);
    if (!timeZone.isEmpty())
        parts << timeZone;
    caption.details = parts.join(u" · ");
    // The other views leave with coverage unset and partial false; Replay does the same when no
    // row has a usable timestamp.
    if (fields.view != IntelligenceView::Replay)
        return caption;
    const auto coverage =
        exportCoverage(rowsOf(fields.data.value_or(QJsonObject()).value(u"replay")), fields.windowHours);
    if (!coverage)
        return caption;
    const QString span = QString::number(double(coverage->seconds) / 3600.0, 'f', 2);
    const QString window = QString::number(fields.windowHours);
    // 84600 seconds in a 24 hour window read "History coverage: 23.50h of 24h". At 79200 seconds
    // the line says 22.00h and gets the partial mark, being under the 82080 limit. Both numbers go
    // in through one arg() call, so each fills its own placeholder.
    QString line = pick(u"History coverage: %1h of %2h", u"Liputan sejarah: %1j daripada %2j",
                        u"历史覆盖范围：%1小时，共%2小时", u"歷史涵蓋範圍：%1小時，共%2小時")
                       .arg(span, window);
    if (coverage->partial)
        line += u" · " + pick(u"Partial", u"Separa", u"部分一致", u"部分一致");
    caption.coverage = line;
    caption.partial = coverage->partial;
    return caption;
}

namespace exportText {
QString failed()
{
    return pick(u"Could not export the file. Please try again.", u"Fail tidak dapat dieksport. Sila cuba lagi.",
                u"无法导出文件，请重试。", u"無法匯出檔案，請再試一次。");
}
QString exportCsv() { return pick(u"Export CSV", u"Eksport CSV", u"导出 CSV", u"匯出 CSV"); }
QString saveImage() { return pick(u"Save chart image", u"Simpan imej carta", u"保存图表图片", u"儲存圖表圖片"); }
QString alertRules()
{
    return pick(u"Scanner Intelligence alert rules", u"Peraturan amaran Kecerdasan Pengimbas", u"扫描智能提醒规则",
                u"掃描智能提醒規則");
}
QString menuTooltip()
{
    return pick(u"Export and alert controls", u"Eksport dan kawalan amaran", u"导出和提醒控制", u"匯出和提醒控制");
}
} // namespace exportText

QList<ScannerMenuEntry> scannerActionMenuEntries()
{
    // The values stay the same in every language while the labels change, so a choice has to be
    // recognised by its value.
    return {{exportText::exportCsv(), u"csv"_s},
            {exportText::saveImage(), u"image"_s},
            {exportText::alertRules(), u"alerts"_s}};
}

} // namespace vantorel
