/*
 * Shows the API servers as cards and connects them to the controller that loads and changes them.
 * The controller's changed signal leads to render, which builds the cards anew from its records; a
 * language change goes through retranslate, which ends in the same render. Card actions call the
 * controller, whose reload after a write leads back to the list. Loading waits for the access
 * gate, either at construction or when access is granted later.
 */
#include "admin/operations/api_servers_screen.h"

#include <QVBoxLayout>

#include "admin/operations/admin_access_gate.h"
#include "admin/operations/api_server_form.h"
#include "admin/operations/api_server_form_values.h"
#include "admin/operations/api_servers_controller.h"
#include "admin/operations/operations_texts.h"
#include "admin/operations/record_card.h"
#include "admin/operations/record_list_page.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The enabled icon takes whichever colour risingColor gives for this pair, so it follows the
// market colour setting.
const QColor kGreen(0x2e, 0x7d, 0x32);
const QColor kRed(0xc6, 0x28, 0x28);
} // namespace

// These pointers own nothing. The controller is a Qt child of the screen, while services belongs
// to the caller and must outlive the screen.
struct ApiServersScreen::Parts
{
    AppServices *services = nullptr;
    ApiServersController *controller = nullptr;
    AdminAccessGate *gate = nullptr;
    RecordListPage *page = nullptr;
};

ApiServersScreen::ApiServersScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"api_servers_screen"_s);
    d->services = &services;
    d->controller = new ApiServersController(services.session, services.registry, this);
    // Without an opener the controller's openApiServerForm returns at once, so this has to be set
    // before any button can be pressed.
    d->controller->setFormOpener([](std::optional<QJsonObject> entry) { return ApiServerForm::ask(std::move(entry)); });
    d->controller->setFailureSink(
        [this](const QString &prefix, const std::exception &error) { showErrorSnack(this, prefix, error); });
    d->controller->setNoticeSink([](const QString &text) { Messenger::tellCurrent(text); });
    // Passing no entry makes the controller create a server instead of updating one.
    d->page = new RecordListPage(u"api-servers"_s, this, *d->controller,
                                 [this] { d->controller->openApiServerForm(std::nullopt); });
    d->gate = new AdminAccessGate(services.session, d->page, this);
    d->gate->setOnGranted([this] { d->controller->load(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->gate);
    connect(d->controller, &AdminRecordList::changed, this, &ApiServersScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &ApiServersScreen::retranslate);
    // Needs the controller, gate and page in place, because it uses all three. It also does the
    // first render, as the signals above report only later changes.
    retranslate();
    // Only an administrator's list is asked for; a later grant loads it then.
    if (d->gate->isGranted())
        d->controller->load();
}

// Defaulted here because unique_ptr needs the complete Parts type to delete it.
ApiServersScreen::~ApiServersScreen() = default;

ApiServersController &ApiServersScreen::controller() const
{
    return *d->controller;
}

AdminAccessGate *ApiServersScreen::gate() const
{
    return d->gate;
}

RecordListPage *ApiServersScreen::page() const
{
    return d->page;
}

void ApiServersScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    d->gate->retranslate();
    d->page->setTexts(opsText(l, OpsText::ApiServersTitle), opsText(l, OpsText::AddApiServer),
                      opsText(l, OpsText::NoApiServers));
    // The cards hold texts already translated when they were built, so they must be built again.
    render();
}

void ApiServersScreen::render()
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    const QColor rising = marketColorsOf(this).risingColor(kGreen, kRed);
    QVBoxLayout *column = d->page->freshColumn();
    const QList<QJsonObject> &entries = d->controller->records();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A copy, because the action lambdas below keep the entry and may run after the controller
        // has replaced its records.
        const QJsonObject entry = entries.at(i);
        const bool enabled = entry.value(u"is_enabled"_s).toBool(false);
        QString state = opsText(l, enabled ? OpsText::Enabled : OpsText::Disabled);
        if (entry.value(u"is_default"_s).toBool(false))
            state += u" · "_s + opsText(l, OpsText::DefaultServer);
        // The sort order closes the state line, so a value of 10 ends it with ": 10"; a value with
        // no text form leaves that place empty.
        state += u" · "_s + opsText(l, OpsText::SortOrder) + u": "_s
                 + jsonTextForm(entry.value(u"sort_order"_s)).value_or(QString());
        // The code in brackets tells apart servers with the same name, as in "Name (sg)". A
        // missing code leaves the brackets empty.
        const QString title = apiServerDisplayName(entry, d->services->locale.locale()) + u" ("_s
                              + jsonTextForm(entry.value(u"region_code"_s)).value_or(QString()) + u")"_s;
        const QString subtitle = jsonTextForm(entry.value(u"base_url"_s)).value_or(QString()) + u"\n"_s + state;
        // Built from the position, so the first card is "api-server-0". The key names a row and
        // not a record, and a server gets another key when the order changes.
        const QString key = u"api-server-%1"_s.arg(i);
        ApiServersController *controller = d->controller;
        // The toggle sends the opposite of the state drawn on this card, not of a state read at
        // the time of the click.
        QList<RecordAction> actions{
            {opsText(l, OpsText::EditApiServer), key + u"-edit"_s, [controller, entry] { controller->openApiServerForm(entry); }},
            {opsText(l, enabled ? OpsText::DisableApiServer : OpsText::EnableApiServer), key + u"-toggle"_s,
             [controller, entry, enabled] { controller->setApiServerEnabled(entry, !enabled); }},
        };
        const QIcon icon = enabled ? glyphIcon(Glyph::DnsOutlined, rising) : glyphIcon(Glyph::Block, theme.outline);
        column->addWidget(new RecordCard(key, icon, title, subtitle, std::move(actions)));
    }
    // Takes up the spare height, so that a few cards stay at the top.
    column->addStretch(1);
    d->page->render(d->controller->isLoading(), !entries.isEmpty());
}

} // namespace vantorel
