#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class AppLocalizations;
class SearchDelay;
class SessionStore;

// One summary chip: a platform or version with its count.
struct CountChip
{
    QString value;
    qint64 count = 0;
};
// The entries of a count map, largest count first, equal counts by name.
QList<CountChip> sortedCountChips(const QJsonValue &counts);

// An installation row as the list shows it: the title line, five labelled lines, the reference.
struct InstallationRowView
{
    QString title;
    QStringList lines;
    QString reference;
};
InstallationRowView installationRowView(const AppLocalizations &language, const QJsonObject &row);

enum class DeviceTile { Total, New24h, New7d };

// The devices report: summary tiles and chips that filter, a search 300 ms after the last change,
// 50 rows a page. Of overlapping loads only the latest one started is applied, and only it
// clears the loading flag.
class UserDevicesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserDevicesController)
public:
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    explicit UserDevicesController(SessionStore &session, QObject *parent = nullptr);
    ~UserDevicesController() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &summary() const { return m_summary; }
    const QJsonArray &rows() const { return m_rows; }
    int page() const { return m_page; }
    qint64 total() const { return m_total; }
    const QString &searchText() const { return m_search; }
    const std::optional<QString> &platformFilter() const { return m_platform; }
    const std::optional<QString> &appVersionFilter() const { return m_appVersion; }
    const std::optional<QString> &newWithinFilter() const { return m_newWithin; }
    bool isTileSelected(DeviceTile tile) const;
    SearchDelay &searchDelay() const { return *m_searchDelay; }

    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    // The given page, else the current one.
    QCoro::Task<> loadDeviceInstallations(std::optional<int> page = std::nullopt);
    QCoro::Task<> previousPage();
    QCoro::Task<> nextPage();
    // The search field changed: page 1 300 ms after the last change, unless the filters are being
    // cleared.
    void onDeviceSearchChanged(const QString &text);
    // "24h" or "7d": set it, or clear it when it is set already; then page 1 at once.
    void toggleNewWithinFilter(const QString &window);
    // Every filter and the search text off, then page 1 at once; no search wait.
    void clearDeviceFilters();
    // A chip's value, or none when the selected chip was deselected; then page 1 at once.
    void setPlatformFilter(std::optional<QString> platform);
    void setAppVersionFilter(std::optional<QString> version);

Q_SIGNALS:
    void changed();
    // The search field must be emptied (its change is then ignored).
    void searchFieldCleared();

private:
    SessionStore &m_session;
    ApiClient m_api;
    SearchDelay *m_searchDelay = nullptr;
    QString m_search;
    std::optional<QString> m_platform;
    std::optional<QString> m_appVersion;
    std::optional<QString> m_newWithin;
    bool m_suppressSearch = false;
    bool m_loading = true;
    int m_loadCounter = 0;
    std::optional<QJsonObject> m_summary;
    QJsonArray m_rows;
    int m_page = 1;
    qint64 m_total = 0;
    FailureSink m_failureSink;
};

} // namespace vantorel
