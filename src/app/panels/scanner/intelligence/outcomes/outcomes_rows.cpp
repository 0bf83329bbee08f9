/*
 * Turns the backend's JSON answer into the rows and display texts of the outcomes list.
 * outcomesRowsOf takes the two lists out of the answer and drops the rows that fail the coin
 * filter; the remaining objects then go to outcomeAnalyticsLines for cards or to tradeOutcomeText
 * for trades. Plain values pass through shown, so a missing member comes out as a dash, while
 * captions are read in the current language. No text is kept between calls, so a language change
 * needs the texts built again.
 */
#include "panels/scanner/intelligence/outcomes/outcomes_rows.h"

#include <QHash>

#include "alerts/stringify_value.h"
#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "l10n/common_words.h"
#include "l10n/direction_labels.h"
#include "l10n/table_cell_labels.h"
#include "panels/scanner/intelligence/outcomes/outcomes_texts.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// An absent key reads as undefined and an explicit null as null; both count as missing. Zero,
// false and an empty string count as present.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// A member as the backend sent it, "—" when it is missing.
QString shown(const QJsonObject &row, QStringView key)
{
    const QJsonValue value = row.value(key);
    return present(value) ? stringifyValue(value.toVariant()) : u"—"_s;
}

// Keeps the order of the list; when no row matches, the result is empty.
QList<QJsonObject> filtered(const QJsonValue &list, const QString &filter)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &row : rowsOf(list)) {
        if (matchesSymbolFilter(filter, row))
            rows.append(row);
    }
    return rows;
}
} // namespace

OutcomesRows outcomesRowsOf(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter)
{
    // No answer yet gives two empty lists, for which OutcomesRows::empty() is true.
    if (!data)
        return {};
    // The braces fill OutcomesRows by position, analytics first and trades second. Both have the
    // same type, so a swap would still compile.
    return {filtered(data->value(u"outcome_analytics"), rotationSymbolFilter),
            filtered(data->value(u"trade_outcomes"), rotationSymbolFilter)};
}

QStringList outcomeAnalyticsLines(const QJsonObject &row)
{
    return outcomeAnalyticsLines(QList<QJsonObject>{row}).value(0);
}

QList<QStringList> outcomeAnalyticsLines(const QList<QJsonObject> &rows)
{
    const AppLocalizations &language = AppLocalizations::current();
    const QString sep = words::kPrefixSeparator.toString();
    const QString samples = outcomesText::samples() + sep;
    const QString success = outcomesText::success() + sep;
    const QString average = outcomesText::averageReturn() + sep;
    const QString excursions = outcomesText::excursions() + sep;
    // The words of a value, by its JSON form: a few distinct values among thousands of cards.
    QHash<QString, QString> directions;
    QHash<QString, QString> events;
    // Finds a value's word once and reuses it for later rows. The key joins the JSON type and the
    // text, so the string "1" (key "3:1") and the number 1 (key "2:1") stay apart.
    const auto word = [](QHash<QString, QString> &words, const QJsonValue &value, auto label) {
        const QString key = QString::number(int(value.type())) + u':' + value.toVariant().toString();
        auto found = words.constFind(key);
        if (found == words.constEnd())
            found = words.insert(key, label(value.toVariant()));
        // Returned as a copy, so a later insert that rehashes the table cannot invalidate it.
        return *found;
    };
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const QString direction = word(directions, row.value(u"direction"),
                                       [&language](const QVariant &v) { return directionLabel(language, v); });
        const QString event = word(events, row.value(u"event_type"), [&language](const QVariant &v) {
            return localizeColumnValue(language, u"entry_type"_s, v);
        });
        out.append({shown(row, u"symbol") + u' ' + shown(row, u"timeframe") + words::kMiddleDot + direction + u' '
                        + event,
                    samples + shown(row, u"sample_size"), success + shown(row, u"success_rate") + u'%',
                    average + shown(row, u"average_return_pct") + u'%',
                    excursions + shown(row, u"maximum_favorable_excursion_pct") + u"% / "_s
                        + shown(row, u"maximum_adverse_excursion_pct") + u'%'});
    }
    return out;
}

TradeOutcomeText tradeOutcomeText(const QJsonObject &row)
{
    const AppLocalizations &language = AppLocalizations::current();
    TradeOutcomeText text;
    const QJsonValue direction = row.value(u"direction");
    // An exact match: "long", a number or a missing member leaves isLong false.
    text.isLong = direction.isString() && direction.toString() == u"LONG";
    const QJsonValue exitPrice = row.value(u"exit_price");
    text.title = shown(row, u"symbol") + words::kMiddleDot + shown(row, u"entry_time") + words::kMiddleDot
                 + shown(row, u"entry_price") + u" → "_s
                 + (present(exitPrice) ? stringifyValue(exitPrice.toVariant()) : outcomesText::open());

    // The exit reason wins over the status, which is read when no exit reason was sent. With
    // neither, the reason stays empty and the subtitle ends at the separator.
    QString reason;
    const QJsonValue exitReason = row.value(u"exit_reason");
    if (present(exitReason)) {
        // A reason without a localized text is shown as its raw value.
        reason = localizeTableCell(language, u"strategy_trades"_s, u"exit_reason"_s, exitReason.toVariant())
                     .value_or(stringifyValue(exitReason.toVariant()));
    } else if (const QJsonValue status = row.value(u"status"); present(status)) {
        reason = statusLabel(language, status.toVariant());
    }
    text.subtitle = outcomesText::stopLoss() + u' ' + shown(row, u"sl") + words::kMiddleDot
                    + outcomesText::takeProfit() + u' ' + shown(row, u"tp") + words::kMiddleDot + reason;
    text.trailing = outcomesText::pnl() + u' ' + shown(row, u"pnl");
    return text;
}

} // namespace vantorel
