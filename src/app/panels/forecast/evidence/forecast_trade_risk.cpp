/*
 * Turns the trade risk entries of one card's forecast rows into display blocks. Entries that pass
 * the filters are gathered horizon by horizon into books, and within a book into trades, so that
 * one trade seen at several horizons becomes one set of table rows with a column per horizon. Each
 * book then gets a table: the shared readiness rows, a block per trade in sorted order, and a
 * closing block of figures for the book as a whole. Grouping and the status row both identify a
 * trade by tradeRiskKey, so the two must keep using the same key form.
 */
#include "panels/forecast/evidence/forecast_trade_risk.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/forecast/evidence/forecast_evidence.h"
#include "panels/forecast/evidence/forecast_evidence_texts.h"
#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = forecastEvidenceText;

const QString kDash = u"\u2014"_s;

bool isFinite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

ForecastTableCell cellOf(QString text, std::optional<QColor> color = std::nullopt, bool bold = false)
{
    return ForecastTableCell{.text = std::move(text), .color = color, .bold = bold, .semanticsLabel = {}, .key = {}};
}

// A value's own text form; "null" for a missing one, as the keys are written.
QString keyText(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() ? u"null"_s : plainValueText(value);
}

QString distanceText(const QJsonValue &value)
{
    return isFinite(value) ? forecastDecimal3(value) + u'%' : kDash;
}

// A title row inside the table. It carries one empty cell per horizon so that it has as many cells
// as there are columns.
ForecastTableRow headerRow(const QString &label, int columns)
{
    ForecastTableRow row{.label = label, .cells = {}, .emphasised = true};
    for (int i = 0; i < columns; ++i)
        row.cells.append(cellOf(QString()));
    return row;
}

// One trade: its key and its entries by horizon, in the order they were first stored.
struct GroupedTrade
{
    QString key;
    ForecastRowsByHorizon entries;
    // The entry the trade was first met with, from the earliest horizon in the card's order that
    // has it. It supplies the block's title and the values the trades are sorted by, and later
    // horizons do not replace it.
    QJsonObject first;
};
struct GroupedBook
{
    // Empty when the entries have no book_key, unlike the trade key, which writes "null" in that
    // place.
    QString key;
    QList<GroupedTrade> trades;
};

// Appends one trade's title and metric rows to out. The rows stand in the table in the order of
// the calls below, since each call appends at once.
void addTradeBlock(QList<ForecastTableRow> &out, const GroupedTrade &trade, const ForecastCardRows &rows,
                   const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const ThemeTokens &theme = context.theme;
    const QList<int> &horizons = rows.horizons;
    const QJsonObject &first = trade.first;
    const QJsonValue timeframe = first.value(u"timeframe"_s);
    // With symbol BTC, trade_id 7 and timeframe "1h" the title is "BTC", a line break, then "#7 ·
    // 1h · " and the direction label. A missing id reads "null", while a timeframe that is not a
    // string reads as a dash.
    out.append(headerRow(rows.symbol + u'\n' + u'#' + keyText(first.value(u"trade_id"_s)) + u" \u00b7 "_s
                             + (timeframe.isString() ? timeframe.toString() : kDash) + u" \u00b7 "_s
                             + directionLabel(l10n, first.value(u"direction"_s).toVariant()),
                         static_cast<int>(horizons.size())));
    const auto row = [&](const LocalizedText &label, const ForecastCellFunction &cell) {
        out.append(forecastMetricRow(label.in(l10n), horizons, trade.entries, cell, false));
    };
    row(text::kReferencePrice, [&rows](const QJsonObject &entry, int horizon) {
        // The entry's own price wins, even when it is 0; a missing or null one falls back to the
        // reference price of the forecast row shown for that horizon.
        const QJsonValue own = entry.value(u"reference_price"_s);
        return cellOf(formatForecastNumber(own.isUndefined() || own.isNull()
                                               ? rows.shown.value(horizon).value(u"reference_price"_s)
                                               : own));
    });
    row(text::kActiveStop, [&theme](const QJsonObject &entry, int) {
        return cellOf(formatForecastNumber(entry.value(u"active_stop"_s)), fallingDirectionColor(theme), true);
    });
    row(text::kTarget, [&theme](const QJsonObject &entry, int) {
        return cellOf(formatForecastNumber(entry.value(u"target"_s)), risingDirectionColor(theme), true);
    });
    row(text::kStopDistance, [](const QJsonObject &entry, int) { return cellOf(distanceText(entry.value(u"stop_distance_pct"_s))); });
    row(text::kTargetDistance, [](const QJsonObject &entry, int) { return cellOf(distanceText(entry.value(u"target_distance_pct"_s))); });

    // The status row is built directly: a horizon without the trade says why.
    ForecastTableRow status{.label = text::kAnalogueRates.in(l10n), .cells = {}, .emphasised = false};
    const QColor warning = forecastWarningColor(theme);
    for (int horizon : horizons) {
        const auto entry = trade.entries.constFind(horizon);
        if (entry != trade.entries.constEnd()) {
            status.cells.append(cellOf(forecastStatusLabel(entry->value(u"status"_s), l10n), warning));
            continue;
        }
        // The trade has no entry here, so the row's unfiltered trade_risks are searched for its
        // key. If a ready row does list it, the filters must have dropped it, and the cell says
        // so; otherwise it reads as unavailable. For example, a trade kept at one horizon but
        // filtered out at the next shows a status in the first column and the exclusion text in
        // the second.
        const QJsonObject shown = rows.shown.value(horizon);
        bool listed = false;
        if (isReadyForecastRow(shown)) {
            for (const QJsonValue &other : shown.value(u"trade_risks"_s).toArray()) {
                if (other.isObject() && tradeRiskKey(other.toObject()) == trade.key) {
                    listed = true;
                    break;
                }
            }
        }
        status.cells.append(cellOf((listed ? text::kExcludedByFilters : text::kUnavailable).in(l10n), warning));
    }
    out.append(status);

    const QColor muted = forecastMutedColor(theme);
    // Gives a dash unless the entry has analogue rates, so an absent rate is not formatted as a
    // percentage. The rows below repeat the same test for their colour, which keeps the dash muted
    // in the stop and target rows.
    const auto rate = [](const QJsonObject &entry, const QString &field) {
        return hasAnalogueRates(entry) ? formatForecastPercent(mapFieldOrEmpty(entry, u"rates"_s).value(field)) : kDash;
    };
    row(text::kStopFirst, [&](const QJsonObject &entry, int) {
        const bool rates = hasAnalogueRates(entry);
        return cellOf(rate(entry, u"stop_first"_s), rates ? fallingDirectionColor(theme) : muted, rates);
    });
    row(text::kTargetFirst, [&](const QJsonObject &entry, int) {
        return cellOf(rate(entry, u"target_first"_s), hasAnalogueRates(entry) ? risingDirectionColor(theme) : muted);
    });
    row(text::kNeither, [&](const QJsonObject &entry, int) { return cellOf(rate(entry, u"unresolved"_s)); });
    row(text::kSamples, [](const QJsonObject &entry, int) { return cellOf(plainValueText(entry.value(u"n"_s))); });
}

// Appends the block on the book itself, taken from each ready row's forward_policy_validation,
// then risk_by_book, then the book key. These figures do not pass through the trade filters, so
// they stay the same whichever of the book's trades are shown.
void addBookLevelBlock(QList<ForecastTableRow> &out, const QString &bookKey, int days, const ForecastCardRows &rows,
                       const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const ThemeTokens &theme = context.theme;
    ForecastRowsByHorizon risks;
    for (int horizon : rows.horizons) {
        const auto shown = rows.shown.constFind(horizon);
        if (shown == rows.shown.constEnd() || !isReadyForecastRow(*shown))
            continue;
        const QJsonValue risk = mapFieldOrEmpty(mapFieldOrEmpty(*shown, u"forward_policy_validation"_s),
                                                u"risk_by_book"_s)
                                    .value(bookKey);
        // A horizon whose row holds no object for this book is left out of the map.
        if (risk.isObject())
            risks.insert(horizon, risk.toObject());
    }
    out.append(headerRow(rows.symbol + u'\n' + text::kBookLevelStart.in(l10n) + QString::number(days)
                             + text::kBookLevelEnd.in(l10n),
                         static_cast<int>(rows.horizons.size())));
    const auto row = [&](const QString &label, const ForecastCellFunction &cell) {
        out.append(forecastMetricRow(label, rows.horizons, risks, cell, false));
    };
    // The score is coloured by comparison with the baseline printed in the next row, lower being
    // better.
    row(u"Brier"_s, [&theme](const QJsonObject &risk, int) {
        return cellOf(forecastDecimal3(risk.value(u"brier"_s)),
                      lowerIsBetterColor(risk.value(u"brier"_s), risk.value(u"neither_baseline_brier"_s), theme));
    });
    row(text::kNeitherBaseline.in(l10n), [](const QJsonObject &risk, int) {
        return cellOf(forecastDecimal3(risk.value(u"neither_baseline_brier"_s)));
    });
    row(text::kCounts.in(l10n), [](const QJsonObject &risk, int) {
        const QJsonObject counts = mapFieldOrEmpty(risk, u"counts"_s);
        // No counts at all gives one dash, but a single count missing from a filled object reads
        // as 0: stop_first 3 and target_first 5 without unresolved give "3 / 5 / 0".
        if (counts.isEmpty())
            return cellOf(kDash);
        const auto count = [&counts](const QString &field) {
            const QJsonValue value = counts.value(field);
            return value.isUndefined() || value.isNull() ? u"0"_s : keyText(value);
        };
        return cellOf(count(u"stop_first"_s) + u" / "_s + count(u"target_first"_s) + u" / "_s + count(u"unresolved"_s));
    });
    row(text::kSamples.in(l10n), [](const QJsonObject &risk, int) { return cellOf(plainValueText(risk.value(u"n"_s))); });
}
} // namespace

// Missing parts are written out rather than skipped, so the key keeps its four places and two
// entries lacking the same field can still match.
QString tradeRiskKey(const QJsonObject &entry)
{
    return keyText(entry.value(u"book_key"_s)) + u':' + keyText(entry.value(u"trade_id"_s)) + u':'
           + keyText(entry.value(u"timeframe"_s)) + u':' + keyText(entry.value(u"direction"_s));
}

int compareTradeRiskTrades(const QJsonObject &a, const QJsonObject &b)
{
    const QJsonValue idA = a.value(u"trade_id"_s);
    const QJsonValue idB = b.value(u"trade_id"_s);
    int order = 0;
    // By value, trade 9 comes before trade 10; compared as texts, "10" would come before "9".
    if (idA.isDouble() && idB.isDouble())
        order = idA.toDouble() < idB.toDouble() ? -1 : idA.toDouble() > idB.toDouble() ? 1 : 0;
    else
        order = keyText(idA).compare(keyText(idB));
    if (order != 0)
        return order;
    return tradeRiskKey(a).compare(tradeRiskKey(b));
}

// Works in three steps: group the entries, return early with readiness and a notice if no trade is
// left, else sort and build one section per book.
ForecastBlocks buildTradeRiskView(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const QString &symbol = rows.symbol;
    QList<GroupedBook> books;
    for (int horizon : rows.horizons) {
        const auto shown = rows.shown.constFind(horizon);
        if (shown == rows.shown.constEnd() || !isReadyForecastRow(*shown))
            continue;
        // Filtering happens before grouping, so a trade dropped at every horizon gets no block,
        // and a book whose trades are all dropped gets no table.
        for (const QJsonObject &entry : filteredTradeRisks(context.filters, *shown)) {
            const QJsonValue key = entry.value(u"book_key"_s);
            const QString bookKey = key.isUndefined() || key.isNull() ? QString() : keyText(key);
            auto book = std::find_if(books.begin(), books.end(), [&](const GroupedBook &b) { return b.key == bookKey; });
            if (book == books.end()) {
                books.append(GroupedBook{.key = bookKey, .trades = {}});
                // Looked up again after the append, which may move the list's storage and leave
                // older iterators invalid.
                book = books.end() - 1;
            }
            const QString tradeKey = tradeRiskKey(entry);
            auto trade = std::find_if(book->trades.begin(), book->trades.end(),
                                      [&](const GroupedTrade &t) { return t.key == tradeKey; });
            // A trade new to the book starts with this horizon and keeps the entry as its first; a
            // known one gains another column.
            if (trade == book->trades.end())
                book->trades.append(GroupedTrade{.key = tradeKey, .entries = {{horizon, entry}}, .first = entry});
            else
                trade->entries.insert(horizon, entry);
        }
    }
    // Built once and used on either path: as a section of its own when there are no trades, else
    // copied to the top of each book's table.
    const QList<ForecastTableRow> readiness = buildDataReadinessCard(rows, context);
    ForecastBlocks blocks;
    if (books.isEmpty()) {
        blocks.append(buildComparisonSection(symbol + u":readiness"_s,
                                             symbol + u" \u00b7 "_s + text::kReadiness.in(l10n),
                                             Glyph::CheckCircleOutline, rows.horizons, readiness, l10n));
        blocks.append(ForecastNoticeBlock{.text = text::kNoTrades.in(l10n), .warning = false,
                                          .key = u"forecast-no-trades:"_s + symbol});
        return blocks;
    }
    // The same number of days goes into the notice and into each book's block title, so the two
    // agree.
    const int days = forwardPolicyWindowDays(rows.shown, context.validationWindowDays);
    blocks.append(ForecastNoticeBlock{
        .text = fillTemplate(text::kRollingRiskNotice.in(l10n), {{u"days", QString::number(days)}}),
        .warning = false,
        .key = u"forecast-risk-window-notice:"_s + symbol});
    blocks.append(ForecastNoticeBlock{.text = text::kScenarioNotice.in(l10n), .warning = false,
                                      .key = u"forecast-risk-scenario-notice:"_s + symbol});
    std::sort(books.begin(), books.end(), [](const GroupedBook &a, const GroupedBook &b) { return a.key < b.key; });
    for (GroupedBook &book : books) {
        QList<ForecastTableRow> out = readiness;
        // Read before the sort below, while the first trade is still the one stored first;
        // afterwards it would be the lowest in sort order, whose book_label could differ.
        const QString label = decodeBookKey(book.trades.first().first, l10n);
        // Trade keys are unique within a book and the comparison ends with them, so no two trades
        // tie.
        std::stable_sort(book.trades.begin(), book.trades.end(), [](const GroupedTrade &a, const GroupedTrade &b) {
            return compareTradeRiskTrades(a.first, b.first) < 0;
        });
        for (const GroupedTrade &trade : book.trades)
            addTradeBlock(out, trade, rows, context);
        addBookLevelBlock(out, book.key, days, rows, context);
        blocks.append(buildComparisonSection(symbol + u":book:"_s + book.key, symbol + u" \u00b7 "_s + label,
                                             Glyph::ShieldOutlined, rows.horizons, std::move(out), l10n));
    }
    return blocks;
}

} // namespace vantorel
