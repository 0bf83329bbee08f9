/*
 * Turns the coin listing's JSON answer into typed rows and counts, and formats counts and asset
 * classes as text. Fields of an unexpected type mostly fall back to a default, but a data field
 * that is present and not a list fails the whole decode. No function here keeps state between
 * calls.
 */
#include "settings/my_coins_state.h"

#include <cmath>

#include <QJsonArray>

#include "foundation/net/api_error.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// A missing or non-numeric id leaves coin.id unset, and MyCoinsController leaves such a row out of
// Select all.
CoinRow CoinRow::fromJson(const QJsonObject &row)
{
    CoinRow coin;
    const QJsonValue id = row.value(u"id"_s);
    if (id.isDouble())
        coin.id = qint64(id.toDouble());
    coin.symbol = row.value(u"symbol"_s).toVariant().toString();
    if (row.value(u"asset_class"_s).isString())
        coin.assetClass = row.value(u"asset_class"_s).toString();
    // Only a JSON true counts; the number 1 or the text "true" gives false.
    coin.historyFilling = row.value(u"history_filling"_s).isBool() && row.value(u"history_filling"_s).toBool();
    return coin;
}

CoinListing decodeCoinListing(const QJsonObject &answer)
{
    CoinListing listing;
    const QJsonValue data = answer.value(u"data"_s);
    // A missing data field passes as an empty list, while null or an object throws.
    if (!data.isUndefined() && !data.isArray())
        throw GeneralFailure(u"FormatException: the listing's data is not a list"_s);
    for (const QJsonValue &row : data.toArray()) {
        if (row.isObject())
            listing.rows.append(CoinRow::fromJson(row.toObject()));
    }
    const QJsonValue total = answer.value(u"total"_s);
    // Fractions are cut toward zero, so 7.9 becomes 7.
    listing.total = total.isDouble() ? std::trunc(total.toDouble()) : 0;
    const QJsonValue limit = answer.value(u"coin_limit"_s);
    listing.coinLimit = limit.isDouble() ? std::trunc(limit.toDouble()) : 5;
    listing.allowCustomCoin = answer.value(u"allow_custom_coin"_s).isBool() && answer.value(u"allow_custom_coin"_s).toBool();
    return listing;
}

QString coinCountText(double count)
{
    // Adding 0 turns a negative zero into "0".
    return QString::number(count + 0.0, 'f', 0);
}

QString assetClassLabel(const AppLocalizations &language, const std::optional<QString> &value)
{
    // Upper-casing makes the match ignore case; an unset or unknown class gets the dash.
    const QString key = value.value_or(QString()).toUpper();
    if (key == u"CRYPTO")
        return language.pick(u"Crypto", u"Kripto", u"加密货币", u"加密貨幣");
    if (key == u"STOCK")
        return language.pick(u"Stock", u"Saham", u"股票", u"股票");
    if (key == u"COMMODITY")
        return language.pick(u"Commodity", u"Komoditi", u"大宗商品", u"大宗商品");
    if (key == u"INDEX")
        return language.pick(u"Index", u"Indeks", u"指数", u"指數");
    if (key == u"PRE_IPO")
        return language.pick(u"Pre-IPO", u"Pra-IPO", u"IPO 前", u"IPO 前");
    if (key == u"FX")
        return language.pick(u"FX", u"FX", u"外汇", u"外匯");
    if (key == u"OTHER")
        return language.pick(u"Other", u"Lain-lain", u"其他", u"其他");
    return u"—"_s;
}

} // namespace vantorel
