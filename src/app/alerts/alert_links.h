#pragma once

#include <functional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace vantorel {

class ApiClient;
struct AppServices;

// What the alert screens reach in features that build on them (the dashboard's chart and coin
// pieces, the administration's pages and settings, the evidence panels). The composition root
// installs them; a missing link makes the tap open a "Coming soon" page or do nothing.
struct AlertLinks
{
    // Opens Do Vuvov on the coin; the timeframe may be empty.
    std::function<void(QString symbol, QString timeframe)> openInMyChart;
    // The "Open in Do Vuvov" icon button, none when the symbol gives no pair.
    std::function<QWidget *(QString symbol, QString timeframe, int iconSize)> makeOpenInChartButton;
    // Offers a chosen coin to the linked coin; "ALL" is ignored there.
    std::function<void(QString symbol)> pickCoin;
    // A quick-pick chooser keyed `key` showing `current` among "ALL" (labelled `allLabel`) and
    // the symbols; a choice calls onChosen.
    std::function<QWidget *(QString key, QString label, QString allLabel, QStringList symbols, QString current,
                            std::function<void(QString)> onChosen)>
        makeSymbolChooser;
    // The application's display settings (no token).
    std::function<QCoro::Task<QJsonObject>(const ApiClient &)> fetchAppDisplaySettings;
    // Pages a ticker item opens.
    std::function<QWidget *(AppServices &, QString table, QString title, QString filterColumn, QString filterValue)>
        makeDataTableView;
    std::function<QString(QString table, QString fallback)> tableLabel;
    std::function<QWidget *(AppServices &, QString search)> makeUsersAdmin;
    std::function<QWidget *(AppServices &, QString pair)> makeMarketConfirmation;
    // Where a linked page is not built yet: the dashboard's section for it, on the coin.
    std::function<void(QString section, QString pair)> openSection;
};

void setAlertLinks(AlertLinks links);
const AlertLinks &alertLinks();

} // namespace vantorel
