#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

class AppLocalizations;

// One row of the listing's "data". Other fields of a row are ignored.
struct CoinRow
{
    std::optional<qint64> id;   // none when the row's id is not a number
    QString symbol;             // the base, shown with "/USDT"
    std::optional<QString> assetClass;
    bool historyFilling = false; // only the boolean true counts

    static CoinRow fromJson(const QJsonObject &row);
    bool operator==(const CoinRow &) const = default;
};

// One page of the user's coins as the backend answered it.
struct CoinListing
{
    QList<CoinRow> rows;
    int total = 0;
    int coinLimit = 5;
    bool allowCustomCoin = false;
};

// A missing "data" is an empty page; any other value that is not a list raises GeneralFailure.
CoinListing decodeCoinListing(const QJsonObject &answer);

// "Crypto", "Stock", ... for the value upper-cased; "—" for a missing or unknown one.
QString assetClassLabel(const AppLocalizations &language, const std::optional<QString> &value);

} // namespace vantorel
