#pragma once

#include <optional>

#include "admin/operations/admin_record_list.h"

namespace vantorel {

class ServerRegistry;

// The API servers list and its writes. After every successful write the application's own
// region list is reloaded, so the change reaches the user's region choice at once.
class ApiServersController final : public AdminRecordList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiServersController)
public:
    // Shows the form for an entry (none when adding) and gives its body, or none when cancelled.
    using FormOpener = std::function<QCoro::Task<std::optional<QByteArray>>(std::optional<QJsonObject> entry)>;

    ApiServersController(SessionStore &session, ServerRegistry &registry, QObject *parent = nullptr);
    ~ApiServersController() override;

    void setFormOpener(FormOpener opener) { m_opener = std::move(opener); }

    QCoro::Task<> openApiServerForm(std::optional<QJsonObject> entry);
    QCoro::Task<> setApiServerEnabled(QJsonObject entry, bool enabled);

protected:
    QCoro::Task<QJsonArray> fetch(const ApiClient &api, QString token) const override;

private:
    QCoro::Task<> afterWrite(QString token, QString successText);

    ServerRegistry &m_registry;
    FormOpener m_opener;
};

} // namespace vantorel
