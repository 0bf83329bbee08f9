/*
 * Translates between the forecast view's filters and the server, in both directions. Outgoing, it
 * limits a start view to permitted values and lists the filters that apply to the tab as query
 * parameters. Incoming, it stores the answer's facets, page and horizons, then clears selections
 * the answer no longer offers. The result tells the caller whether a cleared selection requires
 * another load, which is the case only for paged answers.
 */
#include "panels/forecast/forecast_query.h"

#include <algorithm>

#include <QJsonArray>

#include "foundation/net/api_error.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Upper bound for stored page numbers, applied both to the start view and to the page the server
// reports.
constexpr int kMaxPage = 1000000;

// An empty value means the filter is off, and its parameter is then left out altogether.
void addWhenSet(ApiQuery &query, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        query.append({key, value});
}

// A missing or null field counts as an empty list; any other type throws, so a malformed answer is
// not mistaken for one without entries.
QJsonArray listOrFail(const QJsonObject &map, const QString &key)
{
    const QJsonValue value = map.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw GeneralFailure(u"forecast answer: %1 is not a list"_s.arg(key));
    return value.toArray();
}
} // namespace

ApiQuery forecastFilterQuery(const ForecastViewState &view, bool staff)
{
    // Keeps the tab usable as an index into the per-tab quality and readiness values.
    const int tab = std::clamp(view.tab, 0, 2);
    ApiQuery query;
    addWhenSet(query, u"symbol"_s, view.symbol);
    addWhenSet(query, u"horizon"_s, view.horizon);
    if (staff)
        addWhenSet(query, u"quality"_s, view.quality[tab]);
    // Readiness is sent for tabs 0 and 2 only; tab 1 filters by risk availability instead.
    if (tab != 1)
        addWhenSet(query, u"readiness"_s, view.readiness[tab]);
    if (tab == 0) {
        addWhenSet(query, u"direction"_s, view.direction);
        addWhenSet(query, u"minimum_probability"_s, view.minimumProbability);
    } else if (tab == 1) {
        addWhenSet(query, u"book"_s, view.book);
        addWhenSet(query, u"trade_direction"_s, view.tradeDirection);
        addWhenSet(query, u"trade_timeframe"_s, view.tradeTimeframe);
        addWhenSet(query, u"risk_availability"_s, view.riskAvailability);
    } else {
        addWhenSet(query, u"validation_metric"_s, view.validationMetric);
    }
    return query;
}

QString forecastViewName(int tab)
{
    switch (tab) {
    case 1:
        return u"trade-risk"_s;
    case 2:
        return u"validation"_s;
    default:
        return u"forecast"_s;
    }
}

ForecastViewState clampedStartView(const ForecastViewState &initial, bool staff)
{
    ForecastViewState view = initial;
    view.tab = staff ? std::clamp(initial.tab, 0, 2) : 0;
    // Sizes other than these three, such as 20, fall back to 10.
    if (initial.pageSize != 10 && initial.pageSize != 25 && initial.pageSize != 50)
        view.pageSize = 10;
    for (int &page : view.pages)
        page = std::clamp(page, 1, kMaxPage);
    return view;
}

// Updates the view and the other targets in place through the pointers in fields, which must not
// be null.
bool applyForecastResponse(const QJsonObject &answer, bool staff, const ForecastResponseFields &fields)
{
    ForecastViewState &view = *fields.view;
    const int tab = std::clamp(view.tab, 0, 2);
    // An answer without facets leaves the earlier ones standing.
    if (answer.value(u"facets"_s).isObject())
        *fields.facets = answer.value(u"facets"_s).toObject();
    const bool paged = answer.value(u"pagination"_s).isObject();
    const QJsonObject pagination = mapFieldOrEmpty(answer, u"pagination"_s);
    // Only whole numbers are taken: 2.5 leaves the stored page as it was, and 0 is raised to 1.
    if (const QJsonValue page = pagination.value(u"page"_s);
        page.isDouble() && page.toDouble() == static_cast<double>(page.toInteger()))
        view.pages[tab] = static_cast<int>(std::clamp<qint64>(page.toInteger(), 1, kMaxPage));
    *fields.offeredHorizons = offeredForecastHorizons(answer);
    bool reloadAfter = false;
    if (!view.horizon.isEmpty()) {
        bool ok = false;
        const int horizon = view.horizon.toInt(&ok, 10);
        // The offered horizons must already be the new ones here. A selected "240" is cleared when
        // only 60 and 1440 are offered, and so is text that is not a number.
        if (!ok || !fields.offeredHorizons->contains(horizon)) {
            view.horizon.clear();
            reloadAfter = paged;
        }
    }
    // The remaining checks concern book and timeframe, which are staff filters, so for others the
    // lists are not examined either.
    if (!staff)
        return reloadAfter;

    QList<QJsonObject> rows;
    for (const QJsonValue &entry : listOrFail(answer, u"data"_s)) {
        if (!entry.isObject())
            continue;
        // Rows of horizons not on offer are skipped, so they cannot keep a book or timeframe
        // selected.
        const std::optional<int> minutes = positiveIntOrNull(rowHorizonMinutes(entry.toObject()));
        if (minutes && fields.offeredHorizons->contains(*minutes))
            rows.append(entry.toObject());
    }
    // Read from this answer rather than from fields.facets, which may still hold those of an
    // earlier one.
    const QJsonObject facets = mapFieldOrEmpty(answer, u"facets"_s);
    // Both lists are checked before the filters are looked at, so a malformed one throws even when
    // neither filter is set.
    const QJsonArray facetBooks = listOrFail(facets, u"books"_s);
    const QJsonArray facetTimeframes = listOrFail(facets, u"timeframes"_s);
    if (!view.book.isEmpty()) {
        QStringList candidates;
        // A list in the facets is decisive, and an empty one clears the selection. The rows, with
        // their trade risks and baselines, count only without it.
        if (facets.value(u"books"_s).isArray()) {
            for (const QJsonValue &book : facetBooks)
                candidates.append(book.toObject().value(u"book_key"_s).toString());
        } else {
            for (const QJsonObject &row : rows) {
                for (const QJsonValue &risk : row.value(u"trade_risks"_s).toArray())
                    candidates.append(risk.toObject().value(u"book_key"_s).toString());
                candidates.append(shadowBaselineOf(row));
            }
        }
        if (!candidates.contains(view.book)) {
            view.book.clear();
            // Keeps a reload already requested by the horizon check.
            reloadAfter = reloadAfter || paged;
        }
    }
    if (!view.tradeTimeframe.isEmpty()) {
        QList<QJsonValue> candidates;
        if (facets.value(u"timeframes"_s).isArray()) {
            for (const QJsonValue &timeframe : facetTimeframes)
                candidates.append(timeframe);
        } else {
            for (const QJsonObject &row : rows) {
                for (const QJsonValue &risk : row.value(u"trade_risks"_s).toArray())
                    candidates.append(risk.toObject().value(u"timeframe"_s));
            }
        }
        // Compared as JSON values, so a timeframe sent as a number does not match the selected
        // text.
        if (!candidates.contains(QJsonValue(view.tradeTimeframe))) {
            view.tradeTimeframe.clear();
            reloadAfter = reloadAfter || paged;
        }
    }
    return reloadAfter;
}

} // namespace vantorel
