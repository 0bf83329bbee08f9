/*
 * Builds the release form, reads it back and turns it into the body to send. The constructor
 * stores each text field in m_fields under a string key, and values and submitAppReleaseForm find
 * the fields by the same keys, so a key has to change in all these places together. Saving
 * collects the values, checks the fields, then the checksum, and only then builds the body. ask
 * puts the form in a dialog whose submit step calls back into it.
 */
#include "admin/operations/app_release_form.h"

#include <QComboBox>
#include <QFrame>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "admin/operations/form_dialog.h"
#include "admin/operations/operations_texts.h"
#include "foundation/navigation/messenger.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct TextSpec
{
    const char16_t *key;
    OpsText caption;
    AppReleaseField field;
};

// The order here is the order on screen and of moving from field to field, and the constructor
// pairs these rows with its start texts by index.
constexpr TextSpec kTexts[] = {
    {u"distribution_channel", OpsText::DistributionChannel, AppReleaseField::Channel},
    {u"version_name", OpsText::Version, AppReleaseField::Version},
    {u"build_number", OpsText::BuildNumber, AppReleaseField::BuildNumber},
    {u"minimum_build_number", OpsText::MinimumBuild, AppReleaseField::MinimumBuild},
};
constexpr int kMaxNoteLines = 3;

// A note field one line high that grows with its text up to three lines, then scrolls.
void growWithText(FormField *field)
{
    // The cast gives null for any other kind of input, so call this only for a field made with
    // FormField::Lines.
    auto *edit = qobject_cast<QPlainTextEdit *>(field->input());
    const int line = edit->fontMetrics().lineSpacing();
    const QMargins margins = edit->contentsMargins();
    // The style's padding sits inside the frame; a few pixels more keep the last line whole.
    const int frame = margins.top() + margins.bottom() + int(2 * edit->document()->documentMargin()) + 10;
    const auto fit = [edit, line, frame] {
        // The layout of a QPlainTextEdit measures its document height in lines, not pixels, so
        // this is a line count that includes wrapped lines.
        const int wanted = int(edit->document()->size().height());
        const int lines = std::clamp(wanted, 1, kMaxNoteLines);
        edit->setVerticalScrollBarPolicy(wanted > kMaxNoteLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // With a line of 16 pixels and a frame of 20, five lines of text are held to three and
        // give 3 * 16 + 20 = 68 pixels with scrolling; an empty note gives 36.
        edit->setFixedHeight(lines * line + frame);
    };
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit, fit);
    // The text was set before the connection was made, so the first height has to be worked out by
    // hand.
    fit();
}
} // namespace

// A clone fills the fields from the given release but leaves m_edited empty, so the body is later
// built as for an added release.
AppReleaseForm::AppReleaseForm(const std::optional<QJsonObject> &release, bool clone, QWidget *parent)
    : QWidget(parent)
    , m_edited(release && !clone ? release : std::nullopt)
{
    setObjectName(u"app-release-form"_s);
    const AppLocalizations &l = AppLocalizations::current();
    const AppReleaseFormValues start = appReleaseFormValues(release.value_or(QJsonObject()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 12, 4);
    column->setSpacing(12);
    QLabel *platformCaption = fieldCaption(this);
    platformCaption->setText(opsText(l, OpsText::Platform));
    m_platform = new QComboBox(this);
    m_platform->setObjectName(u"app-release-field-platform"_s);
    m_platform->addItems(releasePlatforms());
    // indexOf gives -1 for a platform that is not in the list, and max turns that into 0, the
    // first platform.
    m_platform->setCurrentIndex(std::max<qsizetype>(0, releasePlatforms().indexOf(start.platform)));
    column->addWidget(captionedField(platformCaption, m_platform, this));
    FormField *previous = nullptr;
    // Each single-line field is linked from the one before it, so the order of calls sets the
    // chain. A notes field clears previous and takes no part in it.
    const auto addText = [&](const QString &key, const QString &caption, const QString &text,
                             FormField::Kind kind = FormField::Line) {
        auto *field = new FormField(u"app-release-field-"_s + key, kind, this);
        field->setCaption(caption);
        field->setText(text);
        if (previous && kind == FormField::Line)
            previous->setNext(field);
        previous = kind == FormField::Line ? field : nullptr;
        m_fields.insert(key, field);
        column->addWidget(field);
        return field;
    };
    // Keep this in step with kTexts: the loop takes the caption and the start text from the same
    // index.
    const QString startTexts[] = {start.channel, start.version, start.buildNumber, start.minimumBuild};
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        addText(QString::fromUtf16(kTexts[i].key), opsText(l, kTexts[i].caption), startTexts[i]);
    // The hint only suggests a keyboard and does not stop other characters, so the number rules
    // still have to be checked on Save.
    m_fields.value(u"build_number"_s)->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_fields.value(u"minimum_build_number"_s)->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_mandatory = new SwitchRow(Glyph::WarningAmber, opsText(l, OpsText::MandatoryUpdate), this);
    m_mandatory->setObjectName(u"app-release-field-mandatory"_s);
    m_mandatory->setChecked(start.mandatory);
    column->addWidget(m_mandatory);
    // The chain runs past the switch: minimum_build_number leads straight on to this field.
    addText(u"download_url"_s, opsText(l, OpsText::DownloadUrl), start.downloadUrl)
        ->input()
        ->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    addText(u"sha256_checksum"_s, opsText(l, OpsText::Checksum), start.checksum);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto *notesHeading = new QLabel(opsText(l, OpsText::ReleaseNotes), this);
    notesHeading->setObjectName(u"app-release-notes-heading"_s);
    QFont heading = notesHeading->font();
    heading.setWeight(QFont::DemiBold);
    notesHeading->setFont(heading);
    notesHeading->setAlignment(Qt::AlignLeft);
    column->addWidget(notesHeading);
    // The "note_" prefix is added again in values, which reads the notes back into a map under the
    // bare language key.
    for (const QString &key : releaseNoteKeys())
        growWithText(addText(u"note_"_s + key, key, start.notes.value(key), FormField::Lines));
    column->addStretch(1);
}

FormField *AppReleaseForm::field(const QString &key) const
{
    // An unknown key gives null. values uses the result without a test, so each key it asks for
    // must have been added by the constructor.
    return m_fields.value(key);
}

AppReleaseFormValues AppReleaseForm::values() const
{
    AppReleaseFormValues values;
    values.platform = m_platform->currentText();
    values.channel = field(u"distribution_channel"_s)->text();
    values.version = field(u"version_name"_s)->text();
    values.buildNumber = field(u"build_number"_s)->text();
    values.minimumBuild = field(u"minimum_build_number"_s)->text();
    values.mandatory = m_mandatory->isChecked();
    values.downloadUrl = field(u"download_url"_s)->text();
    values.checksum = field(u"sha256_checksum"_s)->text();
    for (const QString &key : releaseNoteKeys())
        values.notes.insert(key, field(u"note_"_s + key)->text());
    return values;
}

std::optional<QByteArray> AppReleaseForm::submitAppReleaseForm()
{
    const AppReleaseFormValues current = values();
    const QMap<AppReleaseField, QString> errors = appReleaseFormErrors(current);
    const std::pair<const char16_t *, AppReleaseField> checked[] = {
        {u"distribution_channel", AppReleaseField::Channel}, {u"version_name", AppReleaseField::Version},
        {u"build_number", AppReleaseField::BuildNumber},     {u"minimum_build_number", AppReleaseField::MinimumBuild},
        {u"download_url", AppReleaseField::DownloadUrl}};
    // Every listed field is set on each Save, with none where it passes, so messages from an
    // earlier attempt disappear.
    for (const auto &[key, which] : checked) {
        const auto error = errors.constFind(which);
        field(QString::fromUtf16(key))->setError(error == errors.constEnd() ? std::nullopt : std::optional(*error));
    }
    if (!errors.isEmpty())
        return std::nullopt;
    // Comes after the field checks, so the message bar appears only when no field message is
    // showing.
    if (!releaseChecksumFits(current)) {
        Messenger::tellCurrent(opsText(AppLocalizations::current(), OpsText::WebsiteChecksumRule));
        return std::nullopt;
    }
    return appReleaseBody(current, m_edited);
}

QCoro::Task<std::optional<QByteArray>> AppReleaseForm::ask(std::optional<QJsonObject> release, bool clone)
{
    const AppLocalizations &l = AppLocalizations::current();
    // clone is tested first because a clone comes with a release too and would otherwise be titled
    // as an edit.
    const OpsText title = clone ? OpsText::CloneRelease : release ? OpsText::EditRelease : OpsText::AddRelease;
    // Made without a parent and handed over in the dialog's parts. The submit lambda keeps the
    // bare pointer, so the form must live as long as Save can be pressed.
    auto *form = new AppReleaseForm(release, clone);
    FormDialogParts parts{.key = u"app-release-form-dialog"_s,
                          .title = opsText(l, title),
                          .form = form,
                          .width = kWidth,
                          .submit = [form] { return form->submitAppReleaseForm(); }};
    QCoro::Task<std::optional<QByteArray>> showing = showFormDialog(std::move(parts));
    co_return co_await std::move(showing);
}

} // namespace vantorel
