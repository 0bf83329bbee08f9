/*
 * Edits one API server record and turns the input into a request body. The constructor fills the
 * fields from the record, or from an empty object when there is none, and submitApiServerForm()
 * reads them back, marks the errors and gives the body only when there are none. ask() wraps the
 * form in a dialog and awaits its result. One table drives the creation of the text fields and the
 * display of their errors, and its order must agree with the enum's numbering.
 */
#include "admin/operations/api_server_form.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "admin/operations/form_dialog.h"
#include "admin/operations/operations_texts.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Ties a text field to its object name and its caption, which is stored as an id so that the text
// is looked up when the form is built.
struct FieldSpec
{
    ApiServerField field;
    const char16_t *key;
    OpsText caption;
};

// Listed from top to bottom as shown. The order must follow the values of ApiServerField from 0
// without gaps, because field() uses the enum value as an index into m_fields, which is filled in
// this order.
constexpr FieldSpec kFields[] = {
    {ApiServerField::RegionCode, u"api-server-field-region_code", OpsText::RegionCode},
    {ApiServerField::NameEn, u"api-server-field-name_en", OpsText::NameEnglish},
    {ApiServerField::NameMs, u"api-server-field-name_ms", OpsText::NameMalay},
    {ApiServerField::NameZh, u"api-server-field-name_zh", OpsText::NameSimplifiedChinese},
    {ApiServerField::NameZhHant, u"api-server-field-name_zh_Hant", OpsText::NameTraditionalChinese},
    {ApiServerField::BaseUrl, u"api-server-field-base_url", OpsText::ApiBaseUrl},
    {ApiServerField::SortOrder, u"api-server-field-sort_order", OpsText::SortOrder},
};
} // namespace

ApiServerForm::ApiServerForm(const std::optional<QJsonObject> &entry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"api-server-form"_s);
    const AppLocalizations &l = AppLocalizations::current();
    const ApiServerFormValues start = apiServerFormValues(entry.value_or(QJsonObject()));
    // Indexed by the enum value below, so a new field needs its text at the matching place here as
    // well as a row in kFields and a line in values().
    const QString texts[] = {start.regionCode, start.nameEn, start.nameMs, start.nameZh, start.nameZhHant,
                             start.baseUrl, start.sortOrder};
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 12, 4);
    column->setSpacing(12);
    for (const FieldSpec &spec : kFields) {
        auto *field = new FormField(QString::fromUtf16(spec.key), FormField::Line, this);
        field->setCaption(opsText(l, spec.caption));
        field->setText(texts[int(spec.field)]);
        // Links each field to the one after it; the first has no predecessor and the last gets no
        // successor.
        if (!m_fields.isEmpty())
            m_fields.last()->setNext(field);
        m_fields.append(field);
        column->addWidget(field);
    }
    // Input hints guide on-screen keyboards and do not restrict what can be typed, so the values
    // still have to be checked on submit.
    field(ApiServerField::BaseUrl)->input()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    field(ApiServerField::SortOrder)->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_enabled = new SwitchRow(Glyph::ToggleOn, opsText(l, OpsText::Enabled), this);
    m_enabled->setObjectName(u"api-server-field-is_enabled"_s);
    m_enabled->setChecked(start.enabled);
    m_default = new SwitchRow(Glyph::CheckCircleOutline, opsText(l, OpsText::DefaultServer), this);
    m_default->setObjectName(u"api-server-field-is_default"_s);
    // A record marked default but disabled starts with the default switch off and locked. This is
    // set by hand because the connection below is made later and does not see the initial state.
    m_default->setChecked(start.isDefault && start.enabled);
    m_default->setEnabled(start.enabled);
    // A disabled region is never the default; enabling again leaves the default off.
    connect(m_enabled, &QAbstractButton::toggled, this, [this](bool on) {
        // The toggled signal also fires for changes made in code, so the rule holds however the
        // switch is moved.
        if (!on)
            m_default->setChecked(false);
        m_default->setEnabled(on);
    });
    column->addWidget(m_enabled);
    column->addWidget(m_default);
    column->addStretch(1);
}

// Valid only once the constructor's loop has added all the fields; at() requires an index within
// the list.
FormField *ApiServerForm::field(ApiServerField which) const
{
    return m_fields.at(int(which));
}

// A snapshot of the input as it stands, with the texts neither trimmed nor checked here.
ApiServerFormValues ApiServerForm::values() const
{
    return ApiServerFormValues{.regionCode = field(ApiServerField::RegionCode)->text(),
                               .nameEn = field(ApiServerField::NameEn)->text(),
                               .nameMs = field(ApiServerField::NameMs)->text(),
                               .nameZh = field(ApiServerField::NameZh)->text(),
                               .nameZhHant = field(ApiServerField::NameZhHant)->text(),
                               .baseUrl = field(ApiServerField::BaseUrl)->text(),
                               .sortOrder = field(ApiServerField::SortOrder)->text(),
                               .enabled = m_enabled->isChecked(),
                               .isDefault = m_default->isChecked()};
}

// Returns no value when a field is in error, after marking the fields and moving the focus. The
// check and the body use the same snapshot, so what is sent is exactly what was checked.
std::optional<QByteArray> ApiServerForm::submitApiServerForm()
{
    const ApiServerFormValues current = values();
    const QMap<ApiServerField, QString> errors = apiServerFormErrors(current);
    // Goes through every field and not just the faulty ones, so that a message from an earlier
    // attempt disappears once its field is right.
    for (const FieldSpec &spec : kFields) {
        const auto error = errors.constFind(spec.field);
        field(spec.field)->setError(error == errors.constEnd() ? std::nullopt : std::optional(*error));
    }
    if (!errors.isEmpty()) {
        // QMap keeps its keys sorted, so firstKey() is the error with the lowest enum value, which
        // is the topmost faulty field on the form.
        field(errors.firstKey())->input()->setFocus();
        return std::nullopt;
    }
    return apiServerBody(current);
}

// An entry opens the form for editing and its absence opens an empty one for adding; only the
// title and the starting values differ.
QCoro::Task<std::optional<QByteArray>> ApiServerForm::ask(std::optional<QJsonObject> entry)
{
    const AppLocalizations &l = AppLocalizations::current();
    auto *form = new ApiServerForm(entry);
    FormDialogParts parts{.key = u"api-server-form-dialog"_s,
                          .title = opsText(l, entry ? OpsText::EditApiServer : OpsText::AddApiServer),
                          .form = form,
                          .width = kWidth,
                          .submit = [form] { return form->submitApiServerForm(); }};
    QCoro::Task<std::optional<QByteArray>> showing = showFormDialog(std::move(parts));
    co_return co_await std::move(showing);
}

} // namespace vantorel
