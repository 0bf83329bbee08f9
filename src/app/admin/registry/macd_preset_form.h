#pragma once

#include <optional>

#include <QByteArray>
#include <QDialog>
#include <QJsonObject>
#include <QList>

class QComboBox;

namespace vantorel {

class FormField;
class SwitchRow;

// The dialog that adds a MACD profile preset or edits one; its result is the body to save.
class MacdPresetForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdPresetForm)
public:
    // `preset` none: adding.
    explicit MacdPresetForm(std::optional<QJsonObject> preset, QWidget *parent = nullptr);
    ~MacdPresetForm() override;

    // The body Save produced; none until then, and after Cancel.
    const std::optional<QByteArray> &result() const { return m_result; }
    // Save: every field filled, every period whole; then the dialog closes with the body.
    void submitMacdPresetForm();

    FormField *field(const QString &key) const;
    QComboBox *sortOrder() const { return m_sortOrder; }
    SwitchRow *enabledSwitch() const { return m_enabled; }
    SwitchRow *defaultSwitch() const { return m_default; }
    // The roles shown, in order.
    QStringList roles() const;

private:
    struct RoleFields
    {
        QString role;
        FormField *fast = nullptr;
        FormField *slow = nullptr;
        FormField *signal = nullptr;
    };

    bool m_adding = true;
    QList<FormField *> m_texts;
    QList<RoleFields> m_roles;
    SwitchRow *m_enabled = nullptr;
    SwitchRow *m_default = nullptr;
    QComboBox *m_sortOrder = nullptr;
    std::optional<QByteArray> m_result;
};

} // namespace vantorel
