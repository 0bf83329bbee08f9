#pragma once

#include <optional>

#include "admin/operations/admin_record_list.h"

namespace vantorel {

// The application releases list and its writes; the backend decides which release the update
// check offers from the records and statuses kept here.
class AppReleasesController final : public AdminRecordList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppReleasesController)
public:
    // Shows the form for a release (none when adding) and gives its body, or none when cancelled.
    using FormOpener =
        std::function<QCoro::Task<std::optional<QByteArray>>(std::optional<QJsonObject> release, bool clone)>;

    explicit AppReleasesController(SessionStore &session, QObject *parent = nullptr);
    ~AppReleasesController() override;

    void setFormOpener(FormOpener opener) { m_opener = std::move(opener); }

    QCoro::Task<> openAppReleaseForm(std::optional<QJsonObject> release, bool clone = false);
    QCoro::Task<> setAppReleaseStatus(QJsonObject release, QString status);

protected:
    QCoro::Task<QJsonArray> fetch(const ApiClient &api, QString token) const override;

private:
    FormOpener m_opener;
};

} // namespace vantorel
