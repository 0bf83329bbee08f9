/*
 * Shows the releases as cards behind an access gate and passes each card's actions to the
 * controller. The constructor wires controller, page and gate together, then sets the texts and
 * starts a load if access is already granted. From then on the controller's changed signal leads
 * to render, which rebuilds the cards from its records. A language change goes through
 * retranslate, which ends in the same render.
 */
#include "admin/operations/app_releases_screen.h"

#include <QVBoxLayout>

#include "admin/operations/admin_access_gate.h"
#include "admin/operations/app_release_form.h"
#include "admin/operations/app_releases_controller.h"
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
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Plain pointers to objects created with the screen as their parent; Parts itself deletes none of
// them.
struct AppReleasesScreen::Parts
{
    AppReleasesController *controller = nullptr;
    AdminAccessGate *gate = nullptr;
    RecordListPage *page = nullptr;
};

AppReleasesScreen::AppReleasesScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"app_releases_screen"_s);
    d->controller = new AppReleasesController(services.session, this);
    d->controller->setFormOpener([](std::optional<QJsonObject> release, bool clone) {
        return AppReleaseForm::ask(std::move(release), clone);
    });
    // Failures and notices take separate ways out: an error is shown on this screen, while a
    // notice goes to the current messenger.
    d->controller->setFailureSink(
        [this](const QString &prefix, const std::exception &error) { showErrorSnack(this, prefix, error); });
    d->controller->setNoticeSink([](const QString &text) { Messenger::tellCurrent(text); });
    d->page = new RecordListPage(u"app-releases"_s, this, *d->controller,
                                 [this] { d->controller->openAppReleaseForm(std::nullopt); });
    d->gate = new AdminAccessGate(services.session, d->page, this);
    // The task returned by load is dropped on purpose: a QCoro task starts at once and runs on
    // without its handle. The same holds for the other controller calls made from lambdas here.
    d->gate->setOnGranted([this] { d->controller->load(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->gate);
    connect(d->controller, &AdminRecordList::changed, this, &AppReleasesScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &AppReleasesScreen::retranslate);
    // Gives the new widgets their first texts and draws the list once, before any records have
    // arrived.
    retranslate();
    // Only an administrator's list is asked for; a later grant loads it then.
    if (d->gate->isGranted())
        d->controller->load();
}

// Defaulted here because the unique_ptr needs the full definition of Parts to delete it, and the
// header only declares it.
AppReleasesScreen::~AppReleasesScreen() = default;

AppReleasesController &AppReleasesScreen::controller() const
{
    return *d->controller;
}

AdminAccessGate *AppReleasesScreen::gate() const
{
    return d->gate;
}

RecordListPage *AppReleasesScreen::page() const
{
    return d->page;
}

void AppReleasesScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    d->gate->retranslate();
    d->page->setTexts(opsText(l, OpsText::ReleasesTitle), opsText(l, OpsText::AddRelease),
                      opsText(l, OpsText::NoReleases));
    render();
}

void AppReleasesScreen::render()
{
    const AppLocalizations &l = AppLocalizations::current();
    const QIcon icon = glyphIcon(Glyph::SystemUpdate, appliedTheme().onSurfaceVariant);
    // A member without a text form gives an empty string, so an incomplete record still gets its
    // card.
    const auto text = [](const QJsonObject &release, const char16_t *key) {
        return jsonTextForm(release.value(QString::fromUtf16(key))).value_or(QString());
    };
    // The cards are built anew on each call, so no card has to be matched with a changed record.
    QVBoxLayout *column = d->page->freshColumn();
    const QList<QJsonObject> &releases = d->controller->records();
    for (qsizetype i = 0; i < releases.size(); ++i) {
        // A copy, because the actions below capture it and may run after the controller's list has
        // been replaced.
        const QJsonObject release = releases.at(i);
        // Reads, for example, "android · website · 1.4.0 (#12)".
        const QString title = text(release, u"platform") + u" · "_s + text(release, u"distribution_channel") + u" · "_s
                              + text(release, u"version_name") + u" (#"_s + text(release, u"build_number") + u")"_s;
        const QString subtitle =
            opsText(l, OpsText::Status) + u": "_s + text(release, u"status") + u"  •  "_s
            + opsText(l, OpsText::MinimumBuild) + u": "_s + text(release, u"minimum_build_number") + u"  •  "_s
            + opsText(l, OpsText::MandatoryUpdate) + u": "_s
            + opsText(l, release.value(u"mandatory"_s).toBool(false) ? OpsText::Yes : OpsText::No);
        // The key follows the position in the list, not the release, so it can pass to another
        // release after a reload. The clone action uses the record's id instead.
        const QString key = u"app-release-%1"_s.arg(i);
        AppReleasesController *controller = d->controller;
        // Every status item for every release: the backend decides what a change means.
        QList<RecordAction> actions{
            {opsText(l, OpsText::EditRelease), key + u"-edit"_s, [controller, release] { controller->openAppReleaseForm(release); }},
            {opsText(l, OpsText::CloneRelease), u"app-release-clone-"_s + text(release, u"id"),
             [controller, release] { controller->openAppReleaseForm(release, true); }},
        };
        const std::pair<OpsText, QString> statuses[] = {{OpsText::EnableRelease, u"ENABLED"_s},
                                                        {OpsText::DisableRelease, u"DISABLED"_s},
                                                        {OpsText::SupersedeRelease, u"SUPERSEDED"_s}};
        for (const auto &[label, status] : statuses) {
            // For the third release the key of the enable action is "app-release-2-enabled". The
            // status is sent in capitals; only the key is lower-cased.
            actions.append({opsText(l, label), key + u"-"_s + status.toLower(),
                            [controller, release, status] { controller->setAppReleaseStatus(release, status); }});
        }
        column->addWidget(new RecordCard(key, icon, title, subtitle, std::move(actions)));
    }
    column->addStretch(1);
    // Comes after the cards are in place and tells the page whether a load is running and whether
    // there are any records.
    d->page->render(d->controller->isLoading(), !releases.isEmpty());
}

} // namespace vantorel
