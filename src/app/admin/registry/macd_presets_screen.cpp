/*
 * Shows administrators the presets as cards and anyone else a refusal, on a stack of three pages:
 * refusal, progress and list. Session changes go through render(), which decides by role and
 * starts the first load, while controller changes go straight to renderList(), which builds the
 * cards anew from the controller's list. Adding and editing both pass through
 * openMacdPresetForm(), which waits for the dialog and hands its body to the controller. The
 * merged list then comes back through the changed signal, so no card is updated by hand.
 */
#include "admin/registry/macd_presets_screen.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/registry/macd_preset_form.h"
#include "admin/registry/macd_preset_form_values.h"
#include "admin/registry/macd_presets_controller.h"
#include "admin/registry/registry_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "l10n/macd_preset_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Plain pointers to objects the constructor makes or is given. The widgets and the controller
// belong to the Qt parent tree and the session to the services, so destroying this struct frees
// none of them.
struct MacdPresetsScreen::Parts
{
    SessionStore *session = nullptr;
    MacdPresetsController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QStackedWidget *pages = nullptr;
    QLabel *refusal = nullptr;
    QWidget *progress = nullptr;
    QScrollArea *scroll = nullptr;
    QPushButton *add = nullptr;
    bool asked = false; // a load has been started
};

MacdPresetsScreen::MacdPresetsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"macd_presets_screen"_s);
    const AppLocalizations &l = AppLocalizations::current();
    d->session = &services.session;
    d->controller = new MacdPresetsController(services.session, this);
    // The language is looked up when the failure happens, not when the screen is built, so the
    // message follows the language then in use.
    d->controller->setFailureSink([this](const std::exception &error) {
        showErrorSnack(this, errorWord(AppLocalizations::current()), error);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->titleBar->setTitle(registryText::presetsTitle(l));
    d->refresh = d->titleBar->addRefreshButton(u"macd-presets-refresh"_s, [this] { d->controller->loadMacdProfilePresets(); });
    layout->addWidget(d->titleBar);
    d->pages = new QStackedWidget(this);
    d->refusal = new QLabel(registryText::accessRequired(l), d->pages);
    d->refusal->setObjectName(u"macd-presets-access-required"_s);
    d->refusal->setAlignment(Qt::AlignCenter);
    d->pages->addWidget(d->refusal);
    d->progress = new QWidget(d->pages);
    d->progress->setObjectName(u"macd-presets-progress"_s);
    auto *centre = new QVBoxLayout(d->progress);
    centre->addWidget(new BusyIndicator(36, 3, d->progress), 0, Qt::AlignCenter);
    d->pages->addWidget(d->progress);
    d->scroll = new QScrollArea(d->pages);
    d->scroll->setObjectName(u"macd-presets-list"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->pages->addWidget(d->scroll);
    layout->addWidget(d->pages, 1);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(16, 8, 16, 16);
    actions->addStretch(1);
    d->add = new QPushButton(u"+  "_s + registryText::addPreset(l), this);
    d->add->setObjectName(u"macd-presets-add"_s);
    d->add->setProperty("role", u"primary"_s);
    d->add->setMinimumHeight(44);
    // No preset means adding, so the later save creates an entry instead of updating one.
    connect(d->add, &QPushButton::clicked, this, [this] { openMacdPresetForm(std::nullopt); });
    actions->addWidget(d->add);
    layout->addLayout(actions);

    // The shortcut works without the refresh button being visible, so its handler has to check the
    // role itself.
    auto *pull = new QShortcut(QKeySequence::Refresh, this);
    connect(pull, &QShortcut::activated, this, [this] {
        if (d->session->isAdmin())
            d->controller->loadMacdProfilePresets();
    });
    // Both signals are connected before the first render(), because the load started there emits
    // changed() before it waits for the network and the progress page depends on that.
    connect(d->controller, &MacdPresetsController::changed, this, &MacdPresetsScreen::renderList);
    connect(&services.session, &SessionStore::changed, this, &MacdPresetsScreen::render);
    render();
}

MacdPresetsScreen::~MacdPresetsScreen() = default;

MacdPresetsController &MacdPresetsScreen::controller() const
{
    return *d->controller;
}

// Runs at construction and on every session change, so a role gained or lost while the screen is
// open takes effect at once.
void MacdPresetsScreen::render()
{
    const bool admin = d->session->isAdmin();
    // The back arrow stays, so the refusal is no dead end.
    d->refresh->setVisible(admin);
    d->add->setVisible(admin);
    if (!admin) {
        d->pages->setCurrentWidget(d->refusal);
        return;
    }
    // The first load runs once the user is an administrator, at opening or when the role comes.
    if (!d->asked) {
        // Never set back, so losing the role and regaining it shows the list already held instead
        // of fetching again. Later loads come from the refresh button or the shortcut.
        d->asked = true;
        d->controller->loadMacdProfilePresets();
    }
    renderList();
}

// Rebuilds the whole list instead of patching cards, which keeps order and texts equal to the
// controller's state. The role is checked again because a load may finish after the role is gone,
// and the refusal page must then stay in front.
void MacdPresetsScreen::renderList()
{
    if (!d->session->isAdmin())
        return;
    const MacdPresetsController &state = *d->controller;
    if (state.isLoading()) {
        d->pages->setCurrentWidget(d->progress);
        return;
    }
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    // Made without a parent, since the scroll area takes ownership when it receives the widget
    // below.
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    for (const QJsonValue &item : state.presets()) {
        const QJsonObject preset = item.toObject();
        // The key goes into the object names of the card and its edit button, which tells the
        // cards apart. A key without a text form leaves only the prefix.
        const QString key = jsonTextForm(preset.value(u"preset_key"_s)).value_or(QString());
        auto *card = new QFrame(list);
        card->setObjectName(u"macd-preset-"_s + key);
        card->setProperty("role", u"card"_s);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 8, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(macdPresetName(l, preset) + u" ("_s + key + u')', card);
        title->setObjectName(u"macd-preset-title"_s);
        // Names and descriptions come from the received data, so plain text keeps any markup
        // characters in them visible as typed.
        title->setTextFormat(Qt::PlainText);
        title->setProperty("role", u"title"_s);
        title->setWordWrap(true);
        auto *subtitle = new QLabel(macdPresetProfilesLine(preset, l) + u'\n' + macdPresetDescription(l, preset), card);
        subtitle->setObjectName(u"macd-preset-subtitle"_s);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setProperty("role", u"muted"_s);
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto *edit = new QToolButton(card);
        edit->setObjectName(u"macd-preset-edit-"_s + key);
        edit->setAutoRaise(true);
        edit->setIcon(glyphIcon(Glyph::Tune, theme.onSurfaceVariant));
        edit->setIconSize(QSize(20, 20));
        edit->setToolTip(registryText::editPreset(l));
        edit->setAccessibleName(registryText::editPreset(l));
        // The lambda holds its own copy of the preset, so the form opens with what the card shows
        // even though the loop variable is gone.
        connect(edit, &QToolButton::clicked, this, [this, preset] { openMacdPresetForm(preset); });
        row->addWidget(edit, 0, Qt::AlignTop);
        column->addWidget(card);
    }
    // The stretch takes the spare height, so a short list stays at the top with its cards at
    // natural size.
    column->addStretch(1);
    // The scroll area deletes its former widget here, and the old cards, buttons and connections
    // go with it.
    d->scroll->setWidget(list);
    d->pages->setCurrentWidget(d->scroll);
}

// The preset is taken by value because the coroutine needs it again after the dialog closes, by
// which time the caller's object may no longer exist.
QCoro::Task<> MacdPresetsScreen::openMacdPresetForm(std::optional<QJsonObject> preset)
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    // A QPointer turns null if the form is destroyed while the dialog is open, which the check
    // after the wait relies on.
    QPointer<MacdPresetForm> form = new MacdPresetForm(preset);
    co_await navigator->showDialog(form);
    // A form without a result was left without saving, so nothing is sent.
    if (!self || !form || !form->result())
        co_return;
    QByteArray body = *form->result();
    // The session may have ended while the dialog was open, so the token is looked at now and not
    // before.
    if (!d->session->token() || d->session->token()->isEmpty())
        co_return;
    co_await d->controller->saveMacdPreset(std::move(preset), std::move(body));
}

} // namespace vantorel
