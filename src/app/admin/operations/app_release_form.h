#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include "admin/operations/app_release_form_values.h"

class QComboBox;

namespace vantorel {

class FormField;
class SwitchRow;

// The fields of one release: the platform, six texts, the mandatory switch and the notes in the
// four languages. Checks run only on Save; a website release also needs a 64-digit hexadecimal
// checksum, told in a message bar.
class AppReleaseForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppReleaseForm)
public:
    static constexpr int kWidth = 560;

    AppReleaseForm(const std::optional<QJsonObject> &release, bool clone, QWidget *parent = nullptr);

    AppReleaseFormValues values() const;
    FormField *field(const QString &key) const; // distribution_channel, ..., sha256_checksum, note_en, ...
    QComboBox *platform() const { return m_platform; }
    SwitchRow *mandatory() const { return m_mandatory; }
    std::optional<QByteArray> submitAppReleaseForm();

    static QCoro::Task<std::optional<QByteArray>> ask(std::optional<QJsonObject> release, bool clone);

private:
    std::optional<QJsonObject> m_edited; // the release being edited; none when adding or cloning
    QComboBox *m_platform = nullptr;
    SwitchRow *m_mandatory = nullptr;
    QHash<QString, FormField *> m_fields;
};

} // namespace vantorel
