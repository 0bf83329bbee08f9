/*
 * Presents the profile controller as a form behind a loading page. The widgets are built once
 * without captions; retranslate() fills in the texts and ends in render(), which copies the
 * controller's state into them. Input travels the other way, through setName(), chooseTimezone()
 * and saveProfile(), and the controller's changed signal brings the result back to render().
 * Because render() writes to the same fields the user edits, it touches the name and zone only
 * where they differ.
 */
#include "account/profile/my_profile_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/sign_in/account_texts.h"
#include "account/second_factor/authenticator_outcome.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "account/profile/my_profile_controller.h"
#include "foundation/widgets/password_field.h"
#include "account/profile/profile_texts.h"
#include "account/profile/profile_values.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/submit_button.h"
#include "foundation/widgets/text_input.h"
#include "account/sign_in/time_zone_dropdown.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QLabel *valueLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    // Shows backend values literally, without reading markup in them; the mouse selection lets the
    // user copy them.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

MyProfileScreen::MyProfileScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new MyProfileController(services.session, this))
{
    setObjectName(u"my_profile_screen"_s);
    // Comes before the connections and retranslate(), since both lead to code that uses the
    // widgets without null checks.
    build();
    QPointer<QWidget> self(this);
    // Lets the controller drop answers that arrive after the screen has left the stack. The
    // guarded pointer becomes null with the screen instead of dangling.
    m_controller->setShownCheck([self] { return isScreenShown(self); });
    connect(m_controller, &MyProfileController::changed, this, &MyProfileScreen::render);
    connect(m_controller, &MyProfileController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &MyProfileScreen::retranslate);
    connect(&services.theme, &ThemeSettings::changed, this, &MyProfileScreen::retranslate);
    retranslate();
    // Last, because loadProfile() emits before it first waits: with no token it reports the
    // failure straight away, and the message would be lost without the connections above.
    m_controller->loadProfile();
}

MyProfileScreen::~MyProfileScreen() = default;

void MyProfileScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(m_titleBar);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    auto *loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_loading = new BusyIndicator(36, 3, loadingPage);
    m_loading->setObjectName(u"profile_loading_indicator"_s);
    loadingLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    // The order of adding fixes the page numbers render() relies on: 0 is loading, 1 is the form.
    m_pages->addWidget(loadingPage);

    auto *page = new FormPage(520, m_pages);
    m_pages->addWidget(page);
    QWidget *column = page->column();
    QVBoxLayout *body = page->columnLayout();
    body->setSpacing(16);

    m_emailCaption = fieldCaption(column);
    m_emailValue = valueLabel(u"profile_email_value"_s, column);
    body->addWidget(captionedField(m_emailCaption, m_emailValue, column));

    m_nameCaption = fieldCaption(column);
    m_name = new TextInput(u"profile_name_field"_s, AccountIcon::Person, Qt::ImhNoPredictiveText, column);
    // QLineEdit also cuts text set by code: a loaded name of 120 characters would show its first
    // 100, and textChanged hands that shorter text back to the controller.
    m_name->setMaxLength(MyProfileController::kMaxNameLength);
    // The same route as the save button; saveProfile() itself ignores a call while it is busy.
    applyKeyboardAction(m_name, KeyboardAction::Done, [this] { m_controller->saveProfile(); });
    // setName() emits nothing, so typing does not set off a render for each key.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller->setName(text); });
    body->addWidget(captionedField(m_nameCaption, m_name, column));

    m_adminCaption = fieldCaption(column);
    m_adminValue = valueLabel(u"profile_admin_value"_s, column);
    // The row is kept in a member so that render() can hide caption and value together.
    m_adminRow = captionedField(m_adminCaption, m_adminValue, column);
    m_adminRow->setObjectName(u"profile_admin_row"_s);
    body->addWidget(m_adminRow);

    m_activeCaption = fieldCaption(column);
    m_activeValue = valueLabel(u"profile_active_value"_s, column);
    body->addWidget(captionedField(m_activeCaption, m_activeValue, column));

    m_timezoneCaption = fieldCaption(column);
    // Starts with the controller's initial "UTC", as loading begins only after build(); render()
    // puts in the loaded zone later.
    m_timezone = new TimeZoneDropdown(
        TimeZoneDropdown::Options{
            .value = m_controller->timezone(),
            .onChanged = [this](const QString &zone) { m_controller->chooseTimezone(zone); },
        },
        column);
    m_timezone->setObjectName(u"profile_timezone_dropdown"_s);
    body->addWidget(captionedField(m_timezoneCaption, m_timezone, column));
    body->addSpacing(8);

    m_save = new SubmitButton(u"profile_save_button"_s, column);
    connect(m_save, &QPushButton::clicked, this, [this] { m_controller->saveProfile(); });
    body->addWidget(m_save);
    body->addStretch(1);
}

// Also runs on a theme change, where the texts stay the same but the save icon has to be tinted
// again by render().
void MyProfileScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_titleBar->setTitle(profileText::myProfile(l10n));
    m_emailCaption->setText(accountText::emailAddress(l10n));
    m_nameCaption->setText(accountText::name(l10n));
    // Taken from the caption, so it must follow the line that translates it.
    m_name->setAccessibleName(m_nameCaption->text());
    m_name->refresh();
    m_adminCaption->setText(profileText::isAdmin(l10n));
    m_activeCaption->setText(profileText::isActive(l10n));
    m_timezoneCaption->setText(accountText::timezone(l10n));
    m_save->setText(profileText::save(l10n));
    render();
}

void MyProfileScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const MyProfileController &state = *m_controller;
    const QJsonObject &profile = state.profile();
    m_pages->setCurrentIndex(state.isLoading() ? 0 : 1);

    const QString email = profileValueText(profile, u"email"_s);
    m_emailValue->setText(email.isEmpty() ? u"-"_s : email);
    // Typed text has already reached the controller, so the two are equal and the field is left
    // alone. Setting it regardless would move the cursor to the end, for instance when a zone is
    // chosen halfway through an edit.
    if (m_name->text() != state.name())
        m_name->setText(state.name());
    // Locked during a save, because a successful answer replaces the name and would overwrite
    // anything typed meanwhile.
    m_name->setEnabled(!state.isSaving());
    // The flag decides only whether the row shows; its text is the same for everyone.
    m_adminRow->setVisible(profileFlag(profile, u"is_admin"_s));
    m_adminValue->setText(profileText::administrator(l10n));
    m_activeValue->setText(profileFlag(profile, u"is_active"_s) ? profileText::active(l10n)
                                                                 : profileText::inactive(l10n));
    if (m_timezone->value() != state.timezone())
        m_timezone->setValue(state.timezone());
    m_timezone->setInputEnabled(!state.isSaving());

    m_save->setBusy(state.isSaving());
    // Made anew on each render so that it takes the button text colour of the current palette.
    m_save->setIcon(accountIcon(AccountIcon::Save, palette().color(QPalette::ButtonText)));
}

} // namespace vantorel
