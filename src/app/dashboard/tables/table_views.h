#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QString>

class QWidget;

namespace vantorel {

struct AppServices;
template <typename T>
class Observable;

// A data-table browser as its opener asks for it.
struct DataTableRequest
{
    QString table;
    QString title;
    std::optional<QString> status;
    std::optional<QString> date; // "YYYY-MM-DD"
    std::optional<QString> searchColumn;
    std::optional<QString> searchValue;
    bool embedded = false;
    std::function<void()> onBack;           // embedded: the Back button, when given
    std::function<void()> onOpenFullScreen; // embedded: the Open full screen button, when given
};

// One record's details as its opener asks for them.
struct RecordDetailsRequest
{
    QString table;
    QString recordId;
    std::optional<QJsonObject> record; // given whole: nothing is fetched
    std::optional<QString> title;
    bool embedded = false;
    std::function<void()> onBack;
    std::function<void()> onOpenFullScreen;
};

// The screens of the administration feature and the trades' card that the dashboard shows,
// handed down by the composition root (both features build on the dashboard).
struct TableViews
{
    std::function<QWidget *(AppServices &, DataTableRequest)> dataTable;
    std::function<QWidget *(AppServices &, RecordDetailsRequest)> recordDetails;
    // The card around the open trades' table: its refreshing flag, refresh action and table.
    std::function<QWidget *(Observable<bool> &, std::function<void()>, QWidget *)> openTradesCard;
};

void setTableViews(TableViews views);
// Whatever was installed; members may be empty, and the callers then show a coming card.
const TableViews &tableViews();

} // namespace vantorel
