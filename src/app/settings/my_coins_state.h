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

// One page of the user's coins as the backend answered it. The counts stay JSON numbers
// (truncated), so a count beyond every integer type is still the number the backend sent.
struct CoinListing
{
    QList<CoinRow> rows;
    double total = 0;
    double coinLimit = 5;
    bool allowCustomCoin = false;
};

// A missing "data" is an empty page; any other value that is not a list raises GeneralFailure.
// Rows that are not objects are skipped.
CoinListing decodeCoinListing(const QJsonObject &answer);

// A count in plain digits: "3", "100000000000000000000".
QString coinCountText(double count);

// "Crypto", "Stock", ... for the value upper-cased; "—" for a missing or unknown one.
QString assetClassLabel(const AppLocalizations &language, const std::optional<QString> &value);

} // namespace vantorel
