#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include "admin/operations/api_server_form_values.h"

namespace vantorel {

class FormField;
class SwitchRow;

// The fields of one API server: seven texts and the Enabled and Default Server switches.
// Turning Enabled off clears Default Server and locks it while Enabled stays off. Checks run
// only on Save.
class ApiServerForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiServerForm)
public:
    static constexpr int kWidth = 520;

    explicit ApiServerForm(const std::optional<QJsonObject> &entry, QWidget *parent = nullptr);

    ApiServerFormValues values() const;
    FormField *field(ApiServerField which) const;
    SwitchRow *enabledSwitch() const { return m_enabled; }
    SwitchRow *defaultSwitch() const { return m_default; }
    // The dialog's Save: the body when every field passes, else none with the messages shown.
    std::optional<QByteArray> submitApiServerForm();

    // Shows the form as a dialog for the entry (none when adding) and gives its body.
    static QCoro::Task<std::optional<QByteArray>> ask(std::optional<QJsonObject> entry);

private:
    QList<FormField *> m_fields;
    SwitchRow *m_enabled = nullptr;
    SwitchRow *m_default = nullptr;
};

} // namespace vantorel
