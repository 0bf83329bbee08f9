/*
 * Builds a page where staff pick one language code and save it, with three faces: a refusal, a
 * busy indicator and the form. The widgets decide nothing themselves: clicks and choices go to the
 * controller, its changed() signal comes back to render(), and render() rewrites the form from the
 * controller's getters. A session change runs the same render(), so losing the role swaps the form
 * for the refusal. The first load waits for the first paint, and the constructor ends with a
 * render() to choose the opening page.
 */
#include "admin/registry/telegram_settings_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/registry/registry_texts.h"
#include "admin/registry/telegram_settings_controller.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_first_paint.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_roles.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Item order of the combo box, from index 0 for "env" to 4 for "zh_Hant". These strings are handed
// to choose() as they are, so they must stay codes, not labels.
const QStringList kChoices{u"env"_s, u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};
} // namespace

// Plain pointers that own nothing: the widgets and the controller are freed through Qt's parent
// tree, and the session store, reached through AppServices, must outlive the screen.
struct TelegramSettingsScreen::Parts
{
    SessionStore *session = nullptr;
    TelegramSettingsController *controller = nullptr;
    QStackedWidget *pages = nullptr;
    QLabel *refusal = nullptr;
    QWidget *progress = nullptr;
    QWidget *form = nullptr;
    QLabel *error = nullptr;
    QPushButton *refresh = nullptr;
    QComboBox *language = nullptr;
    QPushButton *save = nullptr;
    QStackedLayout *saveFace = nullptr;
};

TelegramSettingsScreen::TelegramSettingsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"telegram_settings_screen"_s);
    const AppLocalizations &l = AppLocalizations::current();
    d->session = &services.session;
    d->controller = new TelegramSettingsController(services.session, this);
    // The localizations are fetched when the sink runs, not captured here, so the message follows
    // the language in force at that moment.
    d->controller->setSavedSink([] { Messenger::tellCurrent(registryText::telegramSaved(AppLocalizations::current())); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(registryText::telegramTitle());
    layout->addWidget(titleBar);
    d->pages = new QStackedWidget(this);
    d->refusal = new QLabel(registryText::accessRequired(l), d->pages);
    d->refusal->setObjectName(u"telegram-settings-access-required"_s);
    d->refusal->setAlignment(Qt::AlignCenter);
    d->pages->addWidget(d->refusal);
    d->progress = new QWidget(d->pages);
    d->progress->setObjectName(u"telegram-settings-progress"_s);
    auto *centre = new QVBoxLayout(d->progress);
    centre->addWidget(new BusyIndicator(36, 3, d->progress), 0, Qt::AlignCenter);
    d->pages->addWidget(d->progress);

    d->form = new QWidget(d->pages);
    auto *column = new QVBoxLayout(d->form);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto *explanation = new QLabel(registryText::telegramExplanation(l), d->form);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    d->error = new QLabel(d->form);
    d->error->setObjectName(u"telegram-settings-error"_s);
    d->error->setTextFormat(Qt::PlainText);
    d->error->setWordWrap(true);
    d->error->setProperty("role", u"error"_s);
    column->addWidget(d->error);
    d->refresh = new QPushButton(registryText::refresh(l), d->form);
    d->refresh->setObjectName(u"telegram-settings-refresh"_s);
    d->refresh->setFlat(true);
    // A QCoro task starts at the call and runs on after its handle is dropped, so the click
    // handler does not wait for the answer.
    connect(d->refresh, &QPushButton::clicked, this, [this] { d->controller->refresh(); });
    column->addWidget(d->refresh, 0, Qt::AlignLeft);
    auto *caption = new QLabel(registryText::language(l), d->form);
    column->addWidget(caption);
    d->language = new QComboBox(d->form);
    d->language->setObjectName(u"telegram-settings-language"_s);
    d->language->setAccessibleName(registryText::language(l));
    caption->setBuddy(d->language);
    // activated fires on a user's choice only. render() clears and refills this box, and
    // currentIndexChanged would send those steps to choose() as if the user had made them.
    connect(d->language, &QComboBox::activated, this,
            [this](int index) { d->controller->choose(d->language->itemData(index).toString()); });
    column->addWidget(d->language);
    d->save = new QPushButton(d->form);
    d->save->setObjectName(u"telegram-settings-save"_s);
    d->save->setProperty("role", u"primary"_s);
    d->save->setMinimumHeight(40);
    // The button has no text of its own; two stacked faces fill it, the label at index 0 and the
    // busy indicator at index 1. render() switches by index, so the order of the addWidget calls
    // matters. Both faces let mouse events through to the button beneath.
    d->saveFace = new QStackedLayout(d->save);
    auto *label = new QLabel(registryText::saveChanges(l), d->save);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(appliedTheme().onPrimary.name()));
    d->saveFace->addWidget(label);
    auto *busy = new QWidget(d->save);
    auto *busyCentre = new QVBoxLayout(busy);
    busyCentre->setContentsMargins(0, 0, 0, 0);
    busyCentre->addWidget(new BusyIndicator(18, 2, busy), 0, Qt::AlignCenter);
    busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->saveFace->addWidget(busy);
    d->save->setAccessibleName(registryText::saveChanges(l));
    connect(d->save, &QPushButton::clicked, this, [this] { d->controller->saveTelegramLanguage(); });
    column->addWidget(d->save);
    column->addStretch(1);
    d->pages->addWidget(d->form);
    layout->addWidget(d->pages, 1);

    connect(d->controller, &TelegramSettingsController::changed, this, &TelegramSettingsScreen::render);
    connect(&services.session, &SessionStore::changed, this, &TelegramSettingsScreen::render);
    // Without the role no load starts, and the refusal still appears although the loading flag
    // begins as true, because render() tests the role first.
    if (canSeeInternalTools(services.session)) {
        TelegramSettingsController *controller = d->controller;
        runAfterFirstPaint(this, [controller] { controller->loadTelegramSettings(); });
    } else {
        d->controller->stopWithoutAccess();
    }
    render();
}

// Defined here, where Parts is complete; unique_ptr could not delete it from the header, which
// only declares it.
TelegramSettingsScreen::~TelegramSettingsScreen() = default;

TelegramSettingsController &TelegramSettingsScreen::controller() const
{
    return *d->controller;
}

// The order of the tests sets their priority: role, then loading, then the form. The early returns
// leave the hidden form as it was; it is rewritten in full before it shows current values.
void TelegramSettingsScreen::render()
{
    const TelegramSettingsController &state = *d->controller;
    if (!canSeeInternalTools(*d->session)) {
        d->pages->setCurrentWidget(d->refusal);
        return;
    }
    if (state.isLoading()) {
        d->pages->setCurrentWidget(d->progress);
        return;
    }
    d->pages->setCurrentWidget(d->form);
    const AppLocalizations &l = AppLocalizations::current();
    d->error->setVisible(state.errorText().has_value());
    d->error->setText(state.errorText().value_or(QString()));
    // An error turns canEdit() off and so disables the box and the save button below. Refresh is
    // shown just then, as the way to load again and unlock them.
    d->refresh->setVisible(state.errorText().has_value());
    d->refresh->setEnabled(!state.isSaving());
    // A copy, so an unknown code joins the list for this pass only. With "fr" chosen the box gets
    // six items and "fr" is selected at index 5; with "ms" it keeps five and selects index 2.
    QStringList codes = kChoices;
    // A code the backend knows and this screen does not is shown as it stands.
    if (!codes.contains(state.chosenLanguage()))
        codes.append(state.chosenLanguage());
    d->language->clear();
    for (const QString &code : codes)
        d->language->addItem(registryText::channelLanguageLabel(l, code), code);
    d->language->setCurrentIndex(int(codes.indexOf(state.chosenLanguage())));
    d->language->setEnabled(state.canEdit());
    d->save->setEnabled(state.canEdit());
    d->saveFace->setCurrentIndex(state.isSaving() ? 1 : 0);
}

} // namespace vantorel
