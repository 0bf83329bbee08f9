/*
 * Turns the entries of an answer's list into the filtered, ordered rows of a table. shadowRowsOf
 * picks out the objects, buildShadowRows adds a label and a search text to each, visibleShadowRows
 * filters with shadowRowMatches and orders with compareShadowRows, and shadowPageOf works out
 * which slice of the result a page shows. The view's viewFlag chooses the rules for filter and
 * sort, true for trades and false for books, so it has to agree with the flag the rows were built
 * with. No state is kept between calls.
 */
#include "panels/macd/shadow/shadow_rows.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>

#include "foundation/values/value_readers.h"
#include "panels/macd/shadow/shadow_book_label.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Exact text comparison: a value of another type never equals a filter.
bool equalsText(const QJsonValue &value, const QString &filter)
{
    return value.isString() && value.toString() == filter;
}

// A missing key and an explicit null count alike as no value; 0, false and the empty text are
// values.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A sort value for number columns. Absent stays valueless instead of becoming 0, so
// compareShadowRows can put it last rather than between losses and gains.
ShadowSortValue numeric(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    if (absent(value))
        return std::monostate();
    return asDoubleOrZero(value.toVariant());
}

// A sort value for columns that may hold either kind: JSON numbers stay numbers and compare by
// size, anything else compares by its text.
ShadowSortValue raw(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    if (absent(value))
        return std::monostate();
    if (value.isDouble())
        return value.toDouble();
    return shadowValueText(value);
}

// Missing and null both read "null" here; shadowValueText alone would give an empty text for a
// missing key, and the two would sort apart.
QString nullText(const QJsonValue &value)
{
    return absent(value) ? u"null"_s : shadowValueText(value);
}

bool isOpen(const QJsonObject &row)
{
    return shadowValueText(row.value(u"status"_s)).toLower() == u"open";
}

// The order among equal sort values: book key, a space, then the id. An absent id adds nothing,
// not the word "null".
QString tieText(const ShadowRow &row)
{
    const QJsonValue id = row.data.value(u"id"_s);
    return shadowValueText(row.data.value(u"book_key"_s)) + u' ' + (absent(id) ? QString() : shadowValueText(id));
}
} // namespace

QList<QJsonObject> shadowRowsOf(const std::optional<QJsonObject> &answer, const QString &listKey)
{
    QList<QJsonObject> rows;
    if (!answer)
        return rows;
    const QJsonValue list = answer->value(listKey);
    if (!list.isArray())
        return rows;
    for (const QJsonValue &entry : list.toArray()) {
        // Entries that are not objects are dropped, so a row's position can differ from its index
        // in the answer's list.
        if (entry.isObject())
            rows.append(entry.toObject());
    }
    return rows;
}

QString shadowValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return formatShadowNumber(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Undefined:
        break;
    }
    // Reached for Undefined only: a missing key gives an empty text, while an explicit null gives
    // "null".
    return {};
}

QList<ShadowRow> buildShadowRows(const QList<QJsonObject> &objects, bool trades, const AppLocalizations &l10n)
{
    QList<ShadowRow> rows;
    rows.reserve(objects.size());
    for (const QJsonObject &object : objects) {
        // Trade objects and book objects get their label by different functions, so the trades
        // flag must fit the objects passed in.
        ShadowRow row{.data = object,
                      .label = trades ? shadowBookLabel(object, l10n) : shadowBookLabelFromFields(object, l10n)};
        QString search = row.label;
        // Top-level key names are left out, so a search finds values only; keys inside nested
        // objects are found, as their JSON text contains them.
        for (auto it = object.begin(); it != object.end(); ++it)
            search += u' ' + shadowValueText(it.value());
        row.search = search.toLower();
        rows.append(std::move(row));
    }
    return rows;
}

// All filters must pass, and an empty filter lets every row through. The book filter and the
// search apply to both lists, the rest to one list each, so a filter set for trades does not hide
// books.
bool shadowRowMatches(const ShadowRow &row, const ShadowBooksViewState &view)
{
    const QJsonObject &d = row.data;
    if (!view.bookFilter.isEmpty() && !equalsText(d.value(u"book_key"_s), view.bookFilter))
        return false;
    if (!view.viewFlag) {
        if (!view.triggerFilter.isEmpty() && !equalsText(d.value(u"trigger"_s), view.triggerFilter))
            return false;
        if (!view.scannerModeFilter.isEmpty()) {
            const QJsonValue mode = d.value(u"scanner_mode"_s);
            // A book without a scanner mode counts as "agree", so the "agree" filter keeps it and
            // any other mode filter drops it.
            if (!equalsText(absent(mode) ? QJsonValue(u"agree"_s) : mode, view.scannerModeFilter))
                return false;
        }
        const QString &status = view.bookStatusFilter;
        // Anything but a true "active" fails the active filter, and only true fails the inactive
        // one, so a book without the key is listed as inactive. A status text outside these three
        // filters nothing.
        if (status == u"active" && d.value(u"active"_s) != true)
            return false;
        if (status == u"inactive" && d.value(u"active"_s) == true)
            return false;
        if (status == u"live" && d.value(u"is_control"_s) != true)
            return false;
    } else {
        if (!view.symbolFilter.isEmpty() && !equalsText(d.value(u"symbol"_s), view.symbolFilter))
            return false;
        if (!view.timeframeFilter.isEmpty() && !equalsText(d.value(u"timeframe"_s), view.timeframeFilter))
            return false;
        if (!view.directionFilter.isEmpty() && !equalsText(d.value(u"direction"_s), view.directionFilter))
            return false;
        if (!view.tradeStatusFilter.isEmpty()) {
            const QJsonValue status = d.value(u"status"_s);
            // Only the row's status is lower-cased, so the filter itself must be in lower case:
            // "OPEN" in the data matches the filter "open".
            if (!status.isString() || status.toString().toLower() != view.tradeStatusFilter)
                return false;
        }
    }
    // The row's search text is already lower-cased and this test is case-sensitive, so searchText
    // has to arrive in lower case. It is matched as one piece, spaces included.
    return view.searchText.isEmpty() || row.search.contains(view.searchText);
}

std::optional<double> shadowTimeframeMinutes(const QString &timeframe)
{
    // A number and a unit need at least two characters; this also keeps back() below off an empty
    // text.
    if (timeframe.size() < 2)
        return std::nullopt;
    const std::optional<double> number = readDoubleText(QStringView(timeframe).chopped(1));
    if (!number)
        return std::nullopt;
    const QChar unit = timeframe.back();
    // "4h" gives 4 * 60 = 240 and "1d" gives 1440, so 4h sorts before 1d and after "15m" with 15.
    // Any last character other than d or h leaves the number as minutes.
    return *number * (unit == u'd' ? 1440.0 : unit == u'h' ? 60.0 : 1.0);
}

// Column numbers follow the BookColumn and TradeColumn enums of ShadowTableModel; a column moved
// there must move here too. Columns without a case, such as Details, have no value, which leaves
// their rows ordered by book key.
ShadowSortValue shadowSortValue(const ShadowRow &row, int column, bool trades)
{
    const QJsonObject &d = row.data;
    if (!trades) {
        switch (column) {
        case 0:
            return row.label;
        case 1:
            return nullText(d.value(u"confirm_profile"_s)) + u" / "_s + nullText(d.value(u"trend_profile"_s));
        case 2:
            return numeric(d, u"trades"_s);
        case 3:
            return numeric(d, u"open"_s);
        case 4:
            return numeric(d, u"closed"_s);
        case 5:
            return numeric(d, u"win_rate_pct"_s);
        case 6:
            return numeric(d, u"net_r"_s);
        case 7:
            return numeric(d, u"avg_r"_s);
        case 8:
            return numeric(d, u"net_r_after_costs"_s);
        case 9:
            return numeric(d, u"median_lateness_atr"_s);
        default:
            return std::monostate();
        }
    }
    switch (column) {
    case 0:
        return raw(d, u"symbol"_s);
    case 1: {
        const std::optional<double> minutes = shadowTimeframeMinutes(shadowValueText(d.value(u"timeframe"_s)));
        return minutes ? ShadowSortValue(*minutes) : ShadowSortValue();
    }
    case 2:
        return raw(d, u"direction"_s);
    case 3:
        return row.label;
    case 4:
        return raw(d, u"entry_time"_s);
    case 5:
        return numeric(d, u"entry_price"_s);
    case 6:
        return raw(d, u"status"_s);
    case 7:
        return raw(d, u"exit_reason"_s);
    case 8:
        // An open trade has no result to rank by, even if the data holds an r_multiple, so it goes
        // below the closed ones.
        return isOpen(d) ? ShadowSortValue() : numeric(d, u"r_multiple"_s);
    case 9:
        return numeric(d, u"lateness_atr"_s);
    default:
        return std::monostate();
    }
}

int compareShadowRows(const ShadowRow &a, const ShadowRow &b, const ShadowBooksViewState &view)
{
    const bool trades = view.viewFlag;
    const int column = trades ? view.tradesSortColumn : view.booksSortColumn;
    const bool ascending = trades ? view.tradesSortAscending : view.booksSortAscending;
    const ShadowSortValue va = shadowSortValue(a, column, trades);
    const ShadowSortValue vb = shadowSortValue(b, column, trades);
    const bool noneA = std::holds_alternative<std::monostate>(va);
    const bool noneB = std::holds_alternative<std::monostate>(vb);
    // Settled before the direction is applied, so rows without a value come last both ways: 2,
    // none, 5 becomes 2, 5, none ascending and 5, 2, none descending.
    if (noneA || noneB) {
        if (noneA && noneB)
            return shadowValueText(a.data.value(u"book_key"_s)).compare(shadowValueText(b.data.value(u"book_key"_s)));
        return noneA ? 1 : -1;
    }
    int order = 0;
    if (std::holds_alternative<double>(va) && std::holds_alternative<double>(vb)) {
        const double x = std::get<double>(va);
        const double y = std::get<double>(vb);
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        // When just one side is a number, both are compared as texts.
        const auto text = [](const ShadowSortValue &v) {
            return std::holds_alternative<double>(v) ? formatShadowNumber(std::get<double>(v)) : std::get<QString>(v);
        };
        order = text(va).compare(text(vb));
    }
    // Ties return before the sign is turned, so equal rows keep the same order among themselves in
    // both directions.
    if (order == 0)
        return tieText(a).compare(tieText(b));
    return ascending ? order : -order;
}

QList<const ShadowRow *> visibleShadowRows(const QList<ShadowRow> &rows, const ShadowBooksViewState &view)
{
    QList<const ShadowRow *> visible;
    visible.reserve(rows.size());
    for (const ShadowRow &row : rows) {
        if (shadowRowMatches(row, view))
            visible.append(&row);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [&view](const ShadowRow *a, const ShadowRow *b) { return compareShadowRows(*a, *b, view) < 0; });
    return visible;
}

// 45 rows at 20 per page give lastPage 44 / 20 = 2. Asking for page 5 shows page 2 with offset 40,
// 5 rows, first 41 and last 45. With no rows, every field is 0.
ShadowPage shadowPageOf(int rowCount, int pageIndex, int rowsPerPage)
{
    ShadowPage page;
    // At least 1, as the size is a divisor below.
    const int size = std::max(1, rowsPerPage);
    page.count = rowCount;
    page.lastPage = rowCount > 0 ? (rowCount - 1) / size : 0;
    // A page index left over from a longer list is pulled back to the last page that exists.
    page.shownPage = std::clamp(pageIndex, 0, page.lastPage);
    page.offset = page.shownPage * size;
    page.pageRows = std::clamp(rowCount - page.offset, 0, size);
    page.first = rowCount > 0 ? page.offset + 1 : 0;
    page.last = page.offset + page.pageRows;
    return page;
}

} // namespace vantorel
