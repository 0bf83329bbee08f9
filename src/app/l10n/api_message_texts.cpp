/*
 * Finds the catalogue row for a backend code and fills its markers from the message parameters.
 * apiMessageText resolves an alias first, then looks up the row, then handles the codes that need
 * their own wording or values, and fills the rest with one common set. Second wordings come from a
 * separate variant index under a code with a suffix. Only a code that has no row and does not
 * start with "http_" gives no text, which lets the caller choose another.
 */
#include "l10n/api_message_texts.h"

#include <QSet>

#include "l10n/api_date_param.h"
#include "l10n/api_message_catalogue.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const CatalogueIndex &rowIndex()
{
    static const CatalogueIndex index(apiMessageRows());
    return index;
}

const CatalogueIndex &variantIndex()
{
    static const CatalogueIndex index(apiMessageVariants());
    return index;
}

const QHash<QStringView, QStringView> &aliases()
{
    // The map holds views, not copies, so it relies on the storage behind apiMessageAliases
    // staying in place. If a code were listed twice, the later row would win.
    static const QHash<QStringView, QStringView> map = [] {
        QHash<QStringView, QStringView> out;
        for (const ApiCodeAlias &alias : apiMessageAliases())
            out.insert(alias.code, alias.rowCode);
        return out;
    }();
    return map;
}

constexpr CatalogueEntry kFieldLabels[] = {
    {u"name", {u"Name", u"Nama", u"姓名", u"姓名"}},
    {u"subject", {u"Subject", u"Subjek", u"主题", u"主旨"}},
    {u"description", {u"Description", u"Penerangan", u"说明", u"說明"}},
};

// Codes whose text names the sign-in provider; without a provider in the params they read neutrally.
bool namesProvider(QStringView code)
{
    // Each code listed here needs a variant named with the code and ":neutral", because
    // apiMessageText uses that lookup without a null test.
    static const QSet<QStringView> codes{
        u"oidc_email_unverified", u"oidc_account_exists_link_required", u"oidc_identity_linked_elsewhere",
        u"oidc_provider_already_linked", u"oidc_identity_mismatch", u"oidc_not_linked",
        u"reauthentication_required",
    };
    return codes.contains(code);
}

// A key that is present but holds a none value counts as missing, so the callers use their default
// for it.
bool hasParam(const QVariantMap &params, const QString &key)
{
    return params.contains(key) && !isNoneValue(params.value(key));
}

QString textParam(const QVariantMap &params, const QString &key)
{
    return valueText(params.value(key));
}

// Trimming comes before the label lookup, so " google " still reads Google and a text of blanks
// becomes empty, which selects the neutral wording.
QString providerOf(const QVariantMap &params)
{
    return signInProviderLabel(textParam(params, u"provider"_s).trimmed());
}

} // namespace

CatalogueSpan apiFieldLabelEntries()
{
    return kFieldLabels;
}

QString signInProviderLabel(const QString &code)
{
    // Lower case serves the comparison only; an unknown code is returned with its own letters.
    const QString lower = code.toLower();
    if (lower == u"google"_s)
        return u"Google"_s;
    if (lower == u"apple"_s)
        return u"Apple"_s;
    if (lower == u"microsoft"_s)
        return u"Microsoft"_s;
    return code;
}

QString apiFieldLabel(const AppLocalizations &language, const std::optional<QString> &key)
{
    static const CatalogueIndex labels(kFieldLabels);
    if (!key)
        return {};
    if (const LocalizedText *label = labels.text(*key))
        return label->in(language);
    return *key;
}

// Looks up the code exactly as given, without following aliases.
std::optional<QString> apiMessageTemplate(const AppLocalizations &language, const QString &code)
{
    if (const LocalizedText *text = rowIndex().text(code))
        return text->in(language);
    return std::nullopt;
}

QString httpStatusText(const AppLocalizations &language, const QString &status)
{
    return fillTemplate(variantIndex().text(u"http_:status")->in(language), {{u"status", status}});
}

std::optional<QString> apiMessageText(const AppLocalizations &language, const ApiMessage &message)
{
    const QVariantMap &params = message.params;
    // A missing or unreadable number becomes 0, so a row with that marker shows 0 rather than an
    // empty gap.
    const QString count = QString::number(readIntParam(params, u"count"_s));
    const QString limit = QString::number(readIntParam(params, u"limit"_s));

    // A view into the message's own string or into the alias table; message.code itself stays as
    // received for the "http_" test below.
    QStringView code = message.code;
    // Only one step is followed, so an alias has to name a real row and not another alias.
    if (const auto alias = aliases().constFind(code); alias != aliases().constEnd())
        code = alias.value();
    const CatalogueEntry *row = rowIndex().find(code);
    // The status rule applies only after the row lookup failed, so an "http_" code with its own
    // row keeps that text.
    if (!row) {
        if (message.code.startsWith(u"http_"_s)) {
            // The parameter wins over the code. Without it, the part after the five characters of
            // "http_" is used: "http_503" gives "503".
            const QString status = hasParam(params, u"status_code"_s) ? textParam(params, u"status_code"_s)
                                                                      : message.code.mid(5);
            return httpStatusText(language, status);
        }
        return std::nullopt;
    }

    if (code == u"coin_deletion_limit_exceeded") {
        // The full sentence names two times, so if either is missing the variant that gives only
        // the limit is used.
        if (!hasParam(params, u"next_allowed_at"_s) || !hasParam(params, u"last_change_at"_s))
            return fillTemplate(variantIndex().text(u"coin_deletion_limit_exceeded:rolling")->in(language),
                                {{u"limit", limit}});
        // Both times are shown in the same zone, which is UTC when the message names none.
        const QString zone = hasParam(params, u"timezone"_s) ? textParam(params, u"timezone"_s) : u"UTC"_s;
        return fillTemplate(row->text.in(language),
                            {{u"next", formatApiDateParam(language, textParam(params, u"next_allowed_at"_s), zone)},
                             {u"last", formatApiDateParam(language, textParam(params, u"last_change_at"_s), zone)}});
    }
    // With only a limit of 20 the text shows 20; with both values the count wins; with neither it
    // shows 0.
    if (code == u"coin_limit_reached") {
        // The backend names the ceiling "count"; some answers carry it as "limit" only.
        const QString coins = hasParam(params, u"count"_s) || !hasParam(params, u"limit"_s) ? count : limit;
        return fillTemplate(row->text.in(language), {{u"count", coins}});
    }
    // A missing field gives an empty label and missing bounds give 0, so the sentence is still
    // produced.
    if (code == u"field_length_invalid") {
        const std::optional<QString> field =
            hasParam(params, u"field"_s) ? std::optional<QString>(textParam(params, u"field"_s)) : std::nullopt;
        return fillTemplate(row->text.in(language),
                            {{u"field", apiFieldLabel(language, field)},
                             {u"minimum", QString::number(readIntParam(params, u"minimum"_s))},
                             {u"maximum", QString::number(readIntParam(params, u"maximum"_s))}});
    }
    if (namesProvider(code)) {
        const QString provider = providerOf(params);
        if (provider.isEmpty())
            return variantIndex().text(QString(code + u":neutral"_s))->in(language);
        QString text = fillTemplate(row->text.in(language), {{u"provider", provider}});
        // Corrects the English article after filling: a text starting with "A Apple" becomes "An
        // Apple", while "A Google" stays. Reading the first character of the provider is valid
        // because an empty provider has already returned above.
        if (language.language() == AppLanguage::English && text.startsWith(u"A "_s)
            && QStringView(u"AEIOUaeiou").contains(provider.at(0)))
            text.insert(1, u'n');
        return text;
    }
    return fillTemplate(row->text.in(language),
                        {{u"count", count},
                         {u"limit", limit},
                         {u"symbol", textParam(params, u"symbol"_s)},
                         {u"trade_id", textParam(params, u"trade_id"_s)}});
}

} // namespace vantorel
