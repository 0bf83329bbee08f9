#pragma once

#include <optional>
#include <variant>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "panels/macd/shadow_books_view_state.h"

namespace vantorel {

class AppLocalizations;

// One row of the books or trades list with what the filter and the sort need, made once per
// answer (and per language), not per keystroke.
struct ShadowRow
{
    QJsonObject data;
    QString label;  // books: from the fields; trades: from the key
    QString search; // label and every value, lower-cased
};

// The object entries of a list of the answer; none for a missing answer, key or non-list.
QList<QJsonObject> shadowRowsOf(const std::optional<QJsonObject> &answer, const QString &listKey);
// The rows of one list with their labels and search texts.
QList<ShadowRow> buildShadowRows(const QList<QJsonObject> &objects, bool trades, const AppLocalizations &l10n);
// A value's text in the search text: numbers in decimal, true/false, null, nested as JSON.
QString shadowValueText(const QJsonValue &value);

bool shadowRowMatches(const ShadowRow &row, const ShadowBooksViewState &view);

// none, a number or a text.
using ShadowSortValue = std::variant<std::monostate, double, QString>;
ShadowSortValue shadowSortValue(const ShadowRow &row, int column, bool trades);
// Negative, zero or positive, with the present view's sort column and direction.
int compareShadowRows(const ShadowRow &a, const ShadowRow &b, const ShadowBooksViewState &view);
// Minutes of a timeframe such as "15m", "4h" or "1d"; none when it does not read.
std::optional<double> shadowTimeframeMinutes(const QString &timeframe);

QList<const ShadowRow *> visibleShadowRows(const QList<ShadowRow> &rows, const ShadowBooksViewState &view);

// The pager over n visible rows.
struct ShadowPage
{
    int shownPage = 0;
    int lastPage = 0;
    int first = 0; // 1-based row number, 0 when empty
    int last = 0;
    int count = 0;
    int offset = 0;   // index of the first row of the page
    int pageRows = 0; // rows on the page
    bool hasPrevious() const { return shownPage > 0; }
    bool hasNext() const { return shownPage < lastPage; }
};
ShadowPage shadowPageOf(int rowCount, int pageIndex, int rowsPerPage);

} // namespace vantorel
