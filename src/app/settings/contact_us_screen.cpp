/*
 * Builds the contact form from Qt widgets and keeps it in step with a ContactUsController, which
 * holds the choices, the attachment, the field errors and the submitting flag. User actions go to
 * the controller, and its changed() signal leads back to render(), which copies that state onto
 * the widgets. The typed texts are the exception: they live in the fields and are handed over on
 * submit. build() must run first, since retranslate() fills the widgets it creates with whatever
 * depends on language or palette and then ends in render().
 */
#include "settings/contact_us_screen.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"
#include "foundation/widgets/form_field.h"
#include "settings/contact_file_picker.h"
#include "settings/contact_icons.h"
#include "settings/contact_texts.h"
#include "settings/contact_us_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Wide enough that the choices can stand side by side on a wide window.
constexpr int kColumnWidth = 720;
constexpr int kSubmitIcon = 18;

// Icon and tooltip are left out on purpose: they depend on palette and language, so retranslate()
// sets them.
QToolButton *iconButton(const QString &key, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setProperty("role", u"icon"_s);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Plain text is forced because some of these labels show outside values, such as a file name or
// the support address. With QLabel's automatic format, markup in them could be rendered instead of
// shown as written.
QLabel *plainLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Refills the box and selects the entry whose value, not label, equals current, so the choice
// survives a change of language. findData() gives -1 for an unknown value, which max() turns into
// 0, the first entry.
void fillChoices(QComboBox *box, const QList<ContactChoice> &choices, const QString &current)
{
    // Clearing and refilling moves the current index several times; blocked signals keep those
    // steps from listeners.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const ContactChoice &choice : choices)
        box->addItem(choice.label, choice.value);
    box->setCurrentIndex(std::max(0, box->findData(current)));
}
} // namespace

// The pointers to widgets and controller do not own anything: the objects belong to their Qt
// parents below the screen. They stay null until the constructor and build() set them.
struct ContactUsScreen::Parts
{
    SessionStore *session = nullptr;
    ContactUsController *controller = nullptr;
    // True from opening the file selector until it answers, so that only one is open at a time.
    bool picking = false;
    ScreenFrame *frame = nullptr;
    QLabel *mailIcon = nullptr;
    QLabel *supportTitle = nullptr;
    QLabel *supportEmail = nullptr;
    QToolButton *copy = nullptr;
    QLabel *intro = nullptr;
    QWidget *choices = nullptr;
    QBoxLayout *choicesLayout = nullptr;
    QLabel *severityCaption = nullptr;
    QComboBox *severity = nullptr;
    QLabel *typeCaption = nullptr;
    QComboBox *requestType = nullptr;
    FormField *name = nullptr;
    FormField *email = nullptr;
    FormField *subject = nullptr;
    FormField *description = nullptr;
    QFrame *attachmentRow = nullptr;
    QLabel *clipIcon = nullptr;
    QLabel *attachmentTitle = nullptr;
    QLabel *attachmentLine = nullptr;
    QToolButton *pick = nullptr;
    QToolButton *remove = nullptr;
    QPushButton *submit = nullptr;
    BusyIndicator *busy = nullptr;
};

// The controller is created before build(), which connects buttons to it. The signals are
// connected before the first fill, and the closing retranslate() gives the widgets their texts,
// lists and state.
ContactUsScreen::ContactUsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->session = &services.session;
    d->controller = new ContactUsController(services.session, this);
    build();
    connect(d->controller, &ContactUsController::changed, this, &ContactUsScreen::render);
    connect(d->controller, &ContactUsController::messageRequested, this,
            [](const QString &text) { Messenger::tellCurrent(text); });
    // Closing is left to the navigator; without a current one the screen stays open.
    connect(d->controller, &ContactUsController::submitted, this, [this] {
        if (Navigator *navigator = Navigator::current())
            navigator->remove(this);
    });
    // The session can change its support address while the screen is open, and render() reads it
    // anew.
    connect(&services.session, &SessionStore::changed, this, &ContactUsScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &ContactUsScreen::retranslate);
    if (const std::optional<ContactFormFields> prefill = d->controller->prefillContactForm()) {
        d->name->setText(prefill->name);
        d->email->setText(prefill->email);
    }
    retranslate();
}

// Defaulted here rather than in the header because deleting Parts through unique_ptr needs its
// full definition.
ContactUsScreen::~ContactUsScreen() = default;

ContactUsController &ContactUsScreen::controller() const
{
    return *d->controller;
}

// Creates the widgets from top to bottom and wires them up, without any visible text: that comes
// from retranslate(). Call it once, since a second run would add a second set of widgets.
void ContactUsScreen::build()
{
    setObjectName(u"contact_us_screen"_s);
    d->frame = new ScreenFrame(this, kColumnWidth);
    QWidget *column = d->frame->page()->column();
    QVBoxLayout *body = d->frame->body();
    body->setSpacing(16);

    auto *card = new QFrame(column);
    card->setObjectName(u"contact_support_card"_s);
    card->setProperty("role", u"card"_s);
    auto *cardLine = new QHBoxLayout(card);
    cardLine->setContentsMargins(16, 12, 8, 12);
    cardLine->setSpacing(12);
    d->mailIcon = plainLabel(u"contact_support_icon"_s, card);
    cardLine->addWidget(d->mailIcon, 0, Qt::AlignVCenter);
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    d->supportTitle = plainLabel(u"contact_support_title"_s, card);
    d->supportTitle->setProperty("role", u"title"_s);
    d->supportEmail = plainLabel(u"contact_support_email"_s, card);
    // Lets the address be selected and copied by hand, besides the copy button.
    d->supportEmail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    d->supportEmail->setWordWrap(true);
    cardText->addWidget(d->supportTitle);
    cardText->addWidget(d->supportEmail);
    cardLine->addLayout(cardText, 1);
    d->copy = iconButton(u"contact_copy_support_email"_s, card);
    connect(d->copy, &QToolButton::clicked, d->controller, &ContactUsController::copySupportEmail);
    cardLine->addWidget(d->copy, 0, Qt::AlignVCenter);
    body->addWidget(card);

    d->intro = plainLabel(u"contact_intro"_s, column);
    d->intro->setWordWrap(true);
    body->addWidget(d->intro);

    d->choices = new QWidget(column);
    d->choices->setObjectName(u"contact_choices"_s);
    d->choicesLayout = new QBoxLayout(QBoxLayout::TopToBottom, d->choices);
    d->choicesLayout->setContentsMargins(0, 0, 0, 0);
    d->severityCaption = fieldCaption(d->choices);
    d->severity = new QComboBox(d->choices);
    d->severity->setObjectName(u"contact_severity_dropdown"_s);
    // activated() fires only for a choice made by the user, not for setCurrentIndex(). render()
    // can therefore set the index in answer to changed() without calling the controller again.
    connect(d->severity, &QComboBox::activated, this,
            [this](int index) { d->controller->setSeverity(d->severity->itemData(index).toString()); });
    d->typeCaption = fieldCaption(d->choices);
    d->requestType = new QComboBox(d->choices);
    d->requestType->setObjectName(u"contact_request_type_dropdown"_s);
    connect(d->requestType, &QComboBox::activated, this,
            [this](int index) { d->controller->setRequestType(d->requestType->itemData(index).toString()); });
    d->choicesLayout->addWidget(captionedField(d->severityCaption, d->severity, d->choices), 1);
    d->choicesLayout->addWidget(captionedField(d->typeCaption, d->requestType, d->choices), 1);
    // The filter watches this container, so the arrangement follows the width the choices really
    // get, not that of the window.
    d->choices->installEventFilter(this);
    body->addWidget(d->choices);

    d->name = new FormField(u"contact_name_field"_s, FormField::Line, column);
    d->name->setMaxLength(kContactNameMaxLength);
    d->email = new FormField(u"contact_email_field"_s, FormField::Email, column);
    d->subject = new FormField(u"contact_subject_field"_s, FormField::Line, column);
    d->subject->setMaxLength(kContactSubjectMaxLength);
    d->description = new FormField(u"contact_description_field"_s, FormField::Lines, column);
    d->description->setMaxLength(kContactDescriptionMaxLength);
    // Links the fields in the order in which they stand on the form; a field inserted between them
    // needs its own link here.
    d->name->setNext(d->email);
    d->email->setNext(d->subject);
    d->subject->setNext(d->description);
    for (FormField *field : {d->name, d->email, d->subject, d->description})
        body->addWidget(field);

    d->attachmentRow = new QFrame(column);
    d->attachmentRow->setObjectName(u"contact_attachment_row"_s);
    d->attachmentRow->setProperty("role", u"card"_s);
    d->attachmentRow->setCursor(Qt::PointingHandCursor);
    // Makes the whole row act as a pick button; eventFilter() handles the click.
    d->attachmentRow->installEventFilter(this);
    auto *rowLine = new QHBoxLayout(d->attachmentRow);
    rowLine->setContentsMargins(16, 10, 8, 10);
    rowLine->setSpacing(12);
    d->clipIcon = plainLabel(u"contact_attachment_icon"_s, d->attachmentRow);
    rowLine->addWidget(d->clipIcon, 0, Qt::AlignVCenter);
    auto *rowText = new QVBoxLayout;
    rowText->setSpacing(2);
    d->attachmentTitle = plainLabel(u"contact_attachment_title"_s, d->attachmentRow);
    d->attachmentLine = plainLabel(u"contact_attachment_name"_s, d->attachmentRow);
    d->attachmentLine->setProperty("role", u"muted"_s);
    d->attachmentLine->setMinimumWidth(40);
    // With Ignored the label takes the width the row has left, whatever its text. Otherwise a long
    // file name would widen the row, and a text already cut would hold the label at its shortened
    // width.
    d->attachmentLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    d->attachmentLine->installEventFilter(this);
    rowText->addWidget(d->attachmentTitle);
    rowText->addWidget(d->attachmentLine);
    rowLine->addLayout(rowText, 1);
    d->pick = iconButton(u"contact_attachment_pick"_s, d->attachmentRow);
    connect(d->pick, &QToolButton::clicked, this, [this] { pickContactAttachment(); });
    d->remove = iconButton(u"contact_attachment_remove"_s, d->attachmentRow);
    connect(d->remove, &QToolButton::clicked, d->controller, &ContactUsController::removeContactAttachment);
    // Both buttons sit in the row, but render() shows just one: pick without a file, remove with
    // one.
    rowLine->addWidget(d->pick, 0, Qt::AlignVCenter);
    rowLine->addWidget(d->remove, 0, Qt::AlignVCenter);
    body->addWidget(d->attachmentRow);

    d->submit = new QPushButton(column);
    d->submit->setObjectName(u"contact_submit"_s);
    d->submit->setProperty("role", u"primary"_s);
    d->submit->setMinimumHeight(40);
    d->submit->setIconSize(QSize(kSubmitIcon, kSubmitIcon));
    connect(d->submit, &QPushButton::clicked, this, &ContactUsScreen::submitContactRequest);
    // The indicator is a child of the button and in no layout, so eventFilter() has to position
    // it.
    d->busy = new BusyIndicator(kSubmitIcon, 2, d->submit);
    d->busy->setObjectName(u"contact_submit_busy"_s);
    d->busy->hide();
    d->submit->installEventFilter(this);
    body->addWidget(d->submit);
}

// Sets what depends on the language or the palette and then calls render(). It runs at
// construction, on a change of locale settings and on a palette change, and may be repeated
// freely, as it only overwrites. Typed texts are not touched.
void ContactUsScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // The icons are made for a given colour, so they have to be made again when the palette
    // changes.
    const QColor text = palette().color(QPalette::WindowText);
    const QColor accent = palette().color(QPalette::Highlight);
    d->frame->setTitle(contactText::title(l10n));
    d->mailIcon->setPixmap(contactIcon(ContactIcon::Email, accent).pixmap(24, 24));
    d->supportTitle->setText(contactText::supportEmailTitle(l10n));
    d->copy->setToolTip(contactText::copySupportEmail(l10n));
    d->copy->setIcon(contactIcon(ContactIcon::Copy, text));
    d->intro->setText(contactText::intro(l10n));
    d->severityCaption->setText(contactText::severity(l10n));
    d->typeCaption->setText(contactText::requestType(l10n));
    fillChoices(d->severity, contactSeverities(l10n), d->controller->severity());
    fillChoices(d->requestType, contactRequestTypes(l10n), d->controller->requestType());
    d->name->setCaption(contactText::name(l10n));
    d->email->setCaption(contactText::email(l10n));
    d->subject->setCaption(contactText::subject(l10n));
    d->description->setCaption(contactText::description(l10n));
    d->clipIcon->setPixmap(contactIcon(ContactIcon::PaperClip, accent).pixmap(24, 24));
    d->attachmentTitle->setText(contactText::attachment(l10n));
    d->pick->setToolTip(contactText::attachment(l10n));
    d->pick->setIcon(contactIcon(ContactIcon::Upload, text));
    d->remove->setToolTip(contactText::removeAttachment(l10n));
    d->remove->setIcon(contactIcon(ContactIcon::Remove, text));
    d->submit->setText(contactText::submit(l10n));
    render();
}

void ContactUsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The frame is null until build() has run; a palette change before that has no widgets to
    // update.
    if (event->type() == QEvent::PaletteChange && d->frame)
        retranslate();
}

// Copies the controller's state onto the widgets and changes nothing in the controller, so it can
// run after any change. During a submission it disables the choices, fields, attachment row and
// submit button, so what is on screen stays what was sent.
void ContactUsScreen::render()
{
    const ContactUsController &state = *d->controller;
    const bool idle = !state.isSubmitting();
    d->supportEmail->setText(state.supportEmail());
    // An unknown value falls back to the first entry, as in fillChoices().
    d->severity->setCurrentIndex(std::max(0, d->severity->findData(state.severity())));
    d->requestType->setCurrentIndex(std::max(0, d->requestType->findData(state.requestType())));
    d->severity->setEnabled(idle);
    d->requestType->setEnabled(idle);
    // Errors are set on each pass, including empty ones, which is how a corrected field loses its
    // message.
    const ContactFieldErrors &errors = state.fieldErrors();
    d->name->setError(errors.name);
    d->email->setError(errors.email);
    d->subject->setError(errors.subject);
    d->description->setError(errors.description);
    for (FormField *field : {d->name, d->email, d->subject, d->description})
        field->setEnabled(idle);
    const bool hasFile = state.attachment().has_value();
    d->attachmentRow->setEnabled(idle);
    d->pick->setVisible(!hasFile);
    d->remove->setVisible(hasFile);
    renderAttachmentLine();
    d->submit->setEnabled(idle);
    if (idle) {
        d->submit->setIcon(contactIcon(ContactIcon::Send, palette().color(QPalette::HighlightedText)));
    } else {
        // A blank icon keeps the text where it was while the indicator takes the icon's place.
        QPixmap blank(kSubmitIcon, kSubmitIcon);
        // A new QPixmap has undefined contents, so it must be filled before use.
        blank.fill(Qt::transparent);
        d->submit->setIcon(QIcon(blank));
    }
    d->busy->setVisible(!idle);
}

// One line, cut with an ellipsis when the row is narrow.
void ContactUsScreen::renderAttachmentLine()
{
    const std::optional<ContactAttachment> &file = d->controller->attachment();
    const QString line = file ? file->fileName : contactText::attachmentHint(AppLocalizations::current());
    // The text is cut to the label's current width, hence the repeat on each resize. The floor of
    // 40 matches the label's minimum width and covers a call made before the layout has given it a
    // size.
    d->attachmentLine->setText(
        d->attachmentLine->fontMetrics().elidedText(line, Qt::ElideRight, std::max(d->attachmentLine->width(), 40)));
    // The label's own text may be cut, so the tooltip and the property keep the full line.
    d->attachmentLine->setToolTip(line);
    d->attachmentLine->setProperty("fullText", line);
}

// Puts the two choices side by side once their container reaches kChoicesSideBySideWidth, that
// width included, and below each other otherwise.
void ContactUsScreen::placeChoices()
{
    const bool sideBySide = d->choices->width() >= kChoicesSideBySideWidth;
    const QBoxLayout::Direction direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Acts only when the threshold is crossed; other resizes leave the layout as it is.
    if (d->choicesLayout->direction() != direction) {
        d->choicesLayout->setDirection(direction);
        d->choicesLayout->setSpacing(sideBySide ? 16 : 12);
    }
}

// Serves the watched widgets: resizes rearrange the choices, cut the attachment line anew and move
// the busy indicator, and a click on the attachment row opens the selector. It only observes: the
// base call at the end returns false, so each event still reaches its widget.
bool ContactUsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->choices && event->type() == QEvent::Resize)
        placeChoices();
    else if (watched == d->attachmentLine && event->type() == QEvent::Resize)
        renderAttachmentLine();
    else if (watched == d->submit && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        const int textWidth = d->submit->fontMetrics().horizontalAdvance(d->submit->text());
        // Centres icon, a gap of 4 and text as one group, and gives the left edge of the icon.
        // With a button 300 wide and a text of 60 this is (300 - 60 - 18 - 4) / 2 = 109; at a
        // height of 40 the top is (40 - 18) / 2 = 11. A text too wide for the button would make it
        // negative, so it is held at 0.
        const int left = (d->submit->width() - textWidth - kSubmitIcon - 4) / 2;
        d->busy->move(std::max(0, left), (d->submit->height() - kSubmitIcon) / 2);
    } else if (watched == d->attachmentRow && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release must still lie inside the row, so pressing and dragging off it cancels the
        // click. With a file already chosen, a click here picks a replacement.
        if (mouse->button() == Qt::LeftButton && d->attachmentRow->rect().contains(mouse->position().toPoint()))
            pickContactAttachment();
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the file selector and passes the answer to the controller, which does the checking. Both
// the pick button and the row lead here, so the guard on picking keeps a second selector from
// opening.
QCoro::Task<> ContactUsScreen::pickContactAttachment()
{
    // Taken before the wait, because afterwards this may be a dangling pointer and only the
    // QPointer can tell.
    QPointer self(this);
    if (d->controller->isSubmitting() || d->picking)
        co_return;
    d->picking = true;
    QCoro::Task<std::optional<QString>> picking = pickContactFile();
    const std::optional<QString> path = co_await picking;
    // The selector may answer after the screen has closed.
    if (!self)
        co_return;
    // Lowered before the file is checked, so after a refusal the user can pick again at once.
    d->picking = false;
    if (path)
        d->controller->acceptPickedFile(*path);
}

// Hands over a copy of the typed texts, untrimmed; the controller trims what it sends. The
// returned task is dropped because a QCoro task starts at once and runs on without its handle. The
// outcome comes back through changed(), messageRequested() and submitted().
void ContactUsScreen::submitContactRequest()
{
    d->controller->submitContactRequest(ContactFormFields{.name = d->name->text(),
                                                          .email = d->email->text(),
                                                          .subject = d->subject->text(),
                                                          .description = d->description->text()});
}

} // namespace vantorel
