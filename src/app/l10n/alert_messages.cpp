/*
 * Turns an alert record into a sentence in the reader's language. localizeAlertMessage() reads the
 * code, the parameters and the ready-made message, then hands the first two to rebuild(), which
 * picks a branch by code, checks the parameters that branch needs, translates coded values and
 * fills the catalogue template. A branch that lacks something it needs returns nullopt, and the
 * record's own message is shown instead. A new kind of alert therefore needs both a branch here
 * and a catalogue row; with either missing, the fallback applies.
 */
#include "l10n/alert_messages.h"

#include <optional>

#include "l10n/alert_message_catalogue.h"
#include "l10n/column_value_labels.h"
#include "foundation/values/value_text.h"
#include "foundation/values/trade_number_format.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const CatalogueIndex &sentences()
{
    // Built from the catalogue on the first call and kept for the life of the process, so later
    // alerts only pay for a lookup.
    static const CatalogueIndex index(alertSentenceEntries());
    return index;
}

// Read access to one alert's parameters. Which accessor a branch uses matters: trimmed text for
// display and for presence checks, raw text for keys looked up in a table, and the untouched value
// for helpers that take a QVariant.
class AlertParams final
{
public:
    explicit AlertParams(QVariantMap params)
        : m_params(std::move(params))
    {
    }

    // The trimmed text form; missing gives the empty text.
    QString text(const QString &key) const { return valueText(m_params.value(key)).trimmed(); }
    // The text form as it came, for values compared exactly.
    QString raw(const QString &key) const { return valueText(m_params.value(key)); }
    QVariant value(const QString &key) const { return m_params.value(key); }
    bool has(const QString &key) const { return m_params.contains(key) && !isNoneValue(m_params.value(key)); }

    // A parameter made only of spaces counts as missing, since the check uses the trimmed text.
    bool allSet(std::initializer_list<QString> keys) const
    {
        for (const QString &key : keys)
            if (text(key).isEmpty())
                return false;
        return true;
    }

private:
    QVariantMap m_params;
};

// Gives the sentence for a known code, or nullopt to make the caller fall back. Codes are compared
// exactly, including case, and the first matching branch returns in every case, so no later branch
// sees the same code.
std::optional<QString> rebuild(const AppLocalizations &language, const QString &code, const AlertParams &p)
{
    // Looks up the template and fills it. A key without a catalogue row gives nullopt, so a branch
    // may return this result directly.
    const auto sentence = [&](QStringView key, TemplateValues values) -> std::optional<QString> {
        const LocalizedText *text = sentences().text(key);
        if (!text)
            return std::nullopt;
        return fillTemplate(text->in(language), values);
    };
    const QString symbol = p.text(u"symbol"_s);
    const QString timeframe = p.text(u"timeframe"_s);
    // Worked out once for all branches. Of those that show it, only strategy_mega_alert and
    // manual_trade_alert refuse an empty direction; the others fill the template with whatever
    // this gives.
    const QString direction = localizeColumnValue(language, u"direction"_s, p.value(u"direction"_s));

    if (code == u"macd_profile_alignment"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s, u"preset"_s}))
            return std::nullopt;
        const QString preset = localizeColumnValue(language, u"preset_name"_s, p.text(u"preset"_s));
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction},
                               {u"preset", preset}});
    }
    // These four codes need the same parameters but have separate sentences, because the lookup
    // uses the code itself. The role is inserted as it came, without translation.
    if (code == u"macd_crossover"_s || code == u"macd_direction_change"_s || code == u"macd_exit_long"_s
        || code == u"macd_exit_short"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s, u"role"_s}))
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction},
                               {u"role", p.text(u"role"_s)}});
    }
    if (code == u"price_oi_extreme"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s}))
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction}});
    }
    if (code == u"price_oi_mtf_alignment"_s) {
        if (!p.allSet({u"symbol"_s}))
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"direction", direction}});
    }
    if (code == u"price_oi_position_build"_s || code == u"price_oi_squeeze_liquidation"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s}))
            return std::nullopt;
        // The market action is not among the required parameters, so its absence does not cause
        // the fallback.
        const QString action = oiChangeTypeLabel(language, p.value(u"market_action"_s));
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction},
                               {u"action", action}});
    }
    if (code == u"user_registration_review_alert"_s) {
        if (!p.allSet({u"account_email"_s}))
            return std::nullopt;
        return sentence(code, {{u"email", p.text(u"account_email"_s)}});
    }
    if (code == u"subscription_expiry_warning"_s) {
        // A limit of zero or below is treated like a missing one, so the sentence never states
        // such a limit.
        const qint64 coinLimit = paramIntOrZero(p.value(u"coin_limit"_s));
        if (coinLimit <= 0 || !p.allSet({u"minimum_timeframe"_s}))
            return std::nullopt;
        return sentence(code, {{u"coin_limit", QString::number(coinLimit)},
                               {u"timeframe", p.text(u"minimum_timeframe"_s)}});
    }
    if (code == u"donation_review_alert"_s) {
        if (!p.allSet({u"invoice_reference"_s, u"account_email"_s, u"amount"_s, u"asset"_s, u"network"_s}))
            return std::nullopt;
        // The template's names differ from the parameter keys: invoice_reference fills "invoice"
        // and account_email fills "email". The amount is inserted as text, without the number
        // formatting that manual_trade_alert applies to its price.
        return sentence(code, {{u"invoice", p.text(u"invoice_reference"_s)}, {u"email", p.text(u"account_email"_s)},
                               {u"amount", p.text(u"amount"_s)}, {u"asset", p.text(u"asset"_s)},
                               {u"network", p.text(u"network"_s)}});
    }
    if (code == u"strategy_mega_alert"_s) {
        if (!p.allSet({u"symbol"_s}) || direction.isEmpty())
            return std::nullopt;
        // The count is optional here: a value that reads as zero appears as "0" rather than
        // causing the fallback.
        return sentence(code, {{u"symbol", symbol}, {u"direction", direction},
                               {u"count", QString::number(paramIntOrZero(p.value(u"count"_s)))}});
    }
    if (code == u"market_collapse_alert"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s}))
            return std::nullopt;
        const QString table = u"market_collapse_states"_s;
        QString detail;
        // The first non-empty one of reason, action and status supplies the detail. The choice is
        // made on the parameter, before translation, so if the chosen one ends up as empty text
        // the next is not tried and the fallback applies. Only the reason has a symbol and
        // timeframe prefix stripped, because the template is given both separately.
        if (const QString reason = p.text(u"reason"_s); !reason.isEmpty())
            detail = stripSymbolTimeframePrefix(localizeColumnValue(language, u"reason"_s, reason, std::nullopt, table),
                                                symbol, timeframe);
        else if (const QString action = p.text(u"action"_s); !action.isEmpty())
            detail = localizeColumnValue(language, u"action"_s, action, std::nullopt, table);
        else
            detail = localizeColumnValue(language, u"status"_s, p.text(u"status"_s), std::nullopt, table);
        if (detail.isEmpty())
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"detail", detail}});
    }
    if (code == u"early_signal_qualified_alert"_s) {
        if (!p.allSet({u"symbol"_s, u"timeframe"_s, u"readiness_score"_s}))
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction},
                               {u"readiness", p.text(u"readiness_score"_s)}});
    }
    if (code == u"scanner_intelligence_alert"_s) {
        static const CatalogueIndex conditions(scannerConditionEntries());
        // Looked up by the raw text, so the condition must match a catalogue key exactly; an
        // unknown one gives null and is refused below.
        const LocalizedText *condition = conditions.text(p.raw(u"condition"_s));
        // A confidence that is no number leaves the server's own sentence.
        const QVariant confidence = plainJsonValue(p.value(u"confidence"_s));
        if (!p.allSet({u"symbol"_s, u"timeframe"_s}) || !condition || !isNumberValue(confidence))
            return std::nullopt;
        // The confidence is shown with one decimal: 87 becomes "87.0" and 72.46 becomes "72.5".
        return sentence(code, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"condition", condition->in(language)},
                               {u"direction", direction},
                               {u"confidence", QString::number(confidence.toDouble(), 'f', 1)}});
    }
    if (code == u"trend_lifecycle_alert"_s) {
        // Both stages must have a label. A transition with one unknown end would read wrongly, so
        // it falls back as a whole.
        const std::optional<QString> previous = trendLifecycleStageLabel(language, p.raw(u"previous_lifecycle"_s));
        const std::optional<QString> stage = trendLifecycleStageLabel(language, p.raw(u"lifecycle"_s));
        if (!p.allSet({u"symbol"_s}) || !previous || !stage)
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"previous", *previous}, {u"stage", *stage},
                               {u"direction", direction}});
    }
    if (code == u"smc_setup_alert"_s) {
        // Each event has its own sentence, so the lookup uses this joined key instead of the code.
        // An event without a row leaves the record's message in place.
        const QString key = u"smc_setup_alert:"_s + p.raw(u"event"_s);
        if (!p.allSet({u"symbol"_s, u"timeframe"_s}) || !sentences().text(key))
            return std::nullopt;
        return sentence(key, {{u"symbol", symbol}, {u"timeframe", timeframe}, {u"direction", direction},
                              {u"price", p.text(u"price"_s)}});
    }
    if (code == u"forecast_registry_alert"_s) {
        static const CatalogueIndex events(forecastEventEntries());
        // The event type is matched exactly as it came, and its translated name becomes part of
        // the sentence.
        const LocalizedText *event = events.text(p.raw(u"event_type"_s));
        if (!p.allSet({u"symbol"_s, u"horizon"_s}) || !event)
            return std::nullopt;
        return sentence(code, {{u"symbol", symbol}, {u"horizon", p.text(u"horizon"_s)},
                               {u"event", event->in(language)}});
    }
    if (code == u"manual_trade_alert"_s) {
        if (!p.allSet({u"symbol"_s, u"entry_price"_s}) || direction.isEmpty())
            return std::nullopt;
        // The check above covers the price as trimmed text; only here is it put into the form used
        // for trade numbers.
        return sentence(code, {{u"direction", direction}, {u"symbol", symbol},
                               {u"price", formatTradeNumber(p.text(u"entry_price"_s))}});
    }
    return std::nullopt;
}

} // namespace

QString localizeAlertMessage(const AppLocalizations &language, const QVariantMap &record)
{
    const QString message = valueText(record.value(u"message"_s)).trimmed();
    const QString code = valueText(record.value(u"message_code"_s)).trimmed();
    // Parameters that are not a map become an empty one. Since each branch requires at least one
    // parameter, such a record ends with its own message.
    const AlertParams params(mapValue(record.value(u"message_params"_s)).value_or(QVariantMap()));
    if (std::optional<QString> text = rebuild(language, code, params))
        return *text;
    return message;
}

QString localizeAlertMessage(const AppLocalizations &language, const QVariant &record)
{
    return localizeAlertMessage(language, mapValue(record).value_or(QVariantMap()));
}

} // namespace vantorel
