/*
 * Shows a MACD preset as an editable dialog and turns the edited fields back into the body to
 * save. The constructor fills the widgets from macdPresetFormValues(); Save runs
 * submitMacdPresetForm(), which gathers the same set of values and passes it to
 * macdPresetBodyText(). m_texts holds the text fields in the order they appear, for linking,
 * checking and lookup by name, while m_roles points to the period fields among them. m_result is
 * set just before the dialog accepts, so a failed Save or a Cancel leaves it empty.
 */
#include "admin/registry/macd_preset_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "admin/registry/macd_preset_form_values.h"
#include "admin/registry/registry_texts.h"
#include "foundation/navigation/messenger.h"
#include "foundation/widgets/dialog_title.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/required_field.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "l10n/macd_preset_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kFormWidth = 600;
constexpr char kFieldPrefix[] = "macd-preset-form-";

// Used both to name the widgets and to find them again, so the two cannot drift apart:
// "trend-fast" becomes "macd-preset-form-trend-fast".
QString fieldKey(const QString &name)
{
    return QString::fromLatin1(kFieldPrefix) + name;
}
} // namespace

// Whether `preset` is given fixes m_adding for the dialog's life: it chooses the title, whether
// the key can be entered and whether the body carries it.
MacdPresetForm::MacdPresetForm(std::optional<QJsonObject> preset, QWidget *parent)
    : QDialog(parent)
    , m_adding(!preset)
{
    setObjectName(u"macd_preset_form"_s);
    const AppLocalizations &l = AppLocalizations::current();
    const MacdPresetFormValues values = macdPresetFormValues(preset);
    const QString title = m_adding ? registryText::addPresetTitle(l) : registryText::editPresetTitle(l);
    setWindowTitle(title);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(dialogTitleLabel(title, this));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    // Comes to 360, so the dialog can be made narrower than the 600 it opens with before the
    // content is cut off.
    content->setMinimumWidth(std::min(kFormWidth, 360));
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);

    // Fields have to be added in reading order, since each one is linked to the one added before
    // it. The first has no predecessor, hence the test.
    const auto addText = [&](const QString &name, const QString &caption, const QString &text) {
        auto *field = new FormField(fieldKey(name), FormField::Line, content);
        field->setCaption(caption);
        field->setText(text);
        if (!m_texts.isEmpty())
            m_texts.last()->setNext(field);
        m_texts.append(field);
        column->addWidget(field);
    };
    // An existing preset gets no key field; field() then returns null for it and the body leaves
    // the key out.
    if (m_adding)
        addText(u"preset_key"_s, registryText::presetKey(l), values.presetKey);
    addText(u"name"_s, registryText::name(l), values.name);
    addText(u"description"_s, registryText::description(l), values.description);
    addText(u"noise_level"_s, registryText::noiseLevel(l), values.noiseLevel);
    addText(u"suggested_use"_s, registryText::suggestedUse(l), values.suggestedUse);

    m_enabled = new SwitchRow(Glyph::ToggleOn, registryText::enabled(l), content);
    m_enabled->setObjectName(fieldKey(u"enabled"_s));
    m_enabled->setChecked(values.enabled);
    column->addWidget(m_enabled);
    m_default = new SwitchRow(Glyph::CheckCircleOutline, registryText::defaultPreset(l), content);
    m_default->setObjectName(fieldKey(u"default"_s));
    m_default->setChecked(values.isDefault);
    column->addWidget(m_default);

    auto *sortCaption = new QLabel(registryText::sortOrder(l), content);
    column->addWidget(sortCaption);
    m_sortOrder = new QComboBox(content);
    m_sortOrder->setObjectName(fieldKey(u"sort_order"_s));
    m_sortOrder->setAccessibleName(registryText::sortOrder(l));
    sortCaption->setBuddy(m_sortOrder);
    // The data is stored as qint64, the type findData() searches for below and toLongLong() reads
    // back on Save.
    for (int choice : kMacdPresetSortChoices)
        m_sortOrder->addItem(QString::number(choice), qint64(choice));
    // A stored order outside the choices stays as it is unless another is picked.
    if (!kMacdPresetSortChoices.contains(int(values.sortOrder)) || values.sortOrder != qint64(int(values.sortOrder)))
        m_sortOrder->addItem(QString::number(values.sortOrder), values.sortOrder);
    // Always finds an entry, because an order that is not among the choices was added just above.
    // The second half of that test catches orders too large for int: 4294967297 narrows to 1 and
    // would otherwise pass for a choice of 1.
    m_sortOrder->setCurrentIndex(m_sortOrder->findData(values.sortOrder));
    column->addWidget(m_sortOrder);

    // One heading and one row of three periods for each role, in the order macdPresetFormValues()
    // gives.
    for (const MacdRolePeriods &role : values.roles) {
        auto *heading = new QLabel(macdProfileRoleLabel(l, role.role), content);
        heading->setObjectName(fieldKey(role.role + u"-heading"_s));
        heading->setProperty("role", u"title"_s);
        column->addWidget(heading);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        RoleFields fields{role.role};
        const auto period = [&](const QString &name, const QString &caption, const QString &text) {
            auto *field = new FormField(fieldKey(role.role + u'-' + name), FormField::Line, content);
            field->setCaption(caption);
            field->setText(text);
            // Only a hint to on-screen keyboards; other characters can still be typed, and
            // macdPresetBodyText() does the real check.
            field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
            row->addWidget(field, 1);
            // The list already holds the fields above, so last() has an element. The chain runs
            // from suggested_use to the first role's fast, slow and signal, then on to the next
            // role's fast.
            m_texts.last()->setNext(field);
            m_texts.append(field);
            return field;
        };
        fields.fast = period(u"fast"_s, registryText::fastPeriod(l), role.fast);
        fields.slow = period(u"slow"_s, registryText::slowPeriod(l), role.slow);
        fields.signal = period(u"signal"_s, registryText::signalPeriod(l), role.signal);
        column->addLayout(row);
        // Copied into the list only now that all three pointers are set.
        m_roles.append(fields);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(registryText::cancel(l), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"macd_preset_form_cancel"_s);
    QPushButton *save = buttons->addButton(registryText::save(l), QDialogButtonBox::AcceptRole);
    save->setObjectName(u"macd_preset_form_save"_s);
    save->setDefault(true);
    save->setProperty("role", u"primary"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &MacdPresetForm::submitMacdPresetForm);
    outer->addWidget(buttons);
    resize(kFormWidth, 640);
}

MacdPresetForm::~MacdPresetForm() = default;

// Matches the name of the inner input, not of the FormField around it. Returns null for a field
// this dialog does not have, such as preset_key while editing.
FormField *MacdPresetForm::field(const QString &key) const
{
    for (FormField *text : m_texts) {
        if (text->input()->objectName() == fieldKey(key))
            return text;
    }
    return nullptr;
}

QStringList MacdPresetForm::roles() const
{
    QStringList shown;
    for (const RoleFields &fields : m_roles)
        shown.append(fields.role);
    return shown;
}

// Two checks in turn: every text field must be filled, then every period must be a whole number.
// Failing either keeps the dialog open with the entries as they were.
void MacdPresetForm::submitMacdPresetForm()
{
    bool filled = true;
    // Goes on after the first empty field, so all of them are marked at once, and a field filled
    // since the last try has its error replaced by none.
    for (FormField *text : m_texts) {
        const std::optional<QString> error = requiredFieldValidator(text->text());
        text->setError(error);
        filled = filled && !error;
    }
    if (!filled)
        return;
    // A field that is not there counts as empty text, which is what preset_key gives while
    // editing.
    const auto textOf = [this](const QString &key) {
        FormField *found = field(key);
        return found ? found->text() : QString();
    };
    MacdPresetFormValues values;
    values.presetKey = textOf(u"preset_key"_s);
    values.name = textOf(u"name"_s);
    values.description = textOf(u"description"_s);
    values.noiseLevel = textOf(u"noise_level"_s);
    values.suggestedUse = textOf(u"suggested_use"_s);
    for (const RoleFields &fields : m_roles)
        values.roles.append({fields.role, fields.fast->text(), fields.slow->text(), fields.signal->text()});
    values.enabled = m_enabled->isChecked();
    values.isDefault = m_default->isChecked();
    values.sortOrder = m_sortOrder->currentData().toLongLong();
    std::optional<QByteArray> body = macdPresetBodyText(values, m_adding);
    // None means some period is not a whole number or does not fit in 64 bits. It does not say
    // which one, so the message is a general one and no field is marked.
    if (!body) {
        Messenger::tellCurrent(registryText::periodsWhole(AppLocalizations::current()));
        return;
    }
    // Stored before accept(), which emits the signals whose receivers may read result().
    m_result = std::move(body);
    accept();
}

} // namespace vantorel
