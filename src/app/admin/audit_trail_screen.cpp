/*
 * Lays out the audit log of all users: title bar, search field, rows and pager. The widgets pass
 * refreshes, search edits and page steps to the controller, and its changed() signal leads back to
 * render(), which reads the state and updates them. A language change goes through retranslate(),
 * which sets the texts and icons and then renders too. build() must run before either, as both use
 * the widgets it creates.
 */
#include "admin/audit_trail_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_report_texts.h"
#include "admin/audit_trail_controller.h"
#include "admin/user_audit_log_screen.h"
#include "admin/user_audit_log_texts.h"
#include "admin/users_admin_texts.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/list_pager.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Plain pointers only: the widgets and the controller are deleted by their Qt parents, not by this
// struct.
struct AuditTrailScreen::Parts
{
    AuditTrailController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QLineEdit *search = nullptr;
    QAction *searchIcon = nullptr;
    QToolButton *clear = nullptr;
    ListBody *body = nullptr;
    QScrollArea *scroll = nullptr;
    ListPager *pager = nullptr;
};

AuditTrailScreen::AuditTrailScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->controller = new AuditTrailController(services.session, this);
    // Capturing this is sound because the controller is a child of the screen and is deleted with
    // it.
    d->controller->setFailureSink([this](const QString &prefix, const std::exception &error) {
        showErrorSnack(this, prefix, error);
    });
    build();
    connect(d->controller, &AuditTrailController::changed, this, &AuditTrailScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &AuditTrailScreen::retranslate);
    // Sets the first texts and, as the controller starts with its loading flag set, puts the
    // screen in the loading state before the request goes out.
    retranslate();
    d->controller->loadAuditLogs();
}

AuditTrailScreen::~AuditTrailScreen()
{
    // Runs while Parts and the controller still exist; the controller is deleted later with the
    // other child objects. A search still waiting for its delay is dropped and starts no load.
    d->controller->searchDelay().cancel();
}

AuditTrailController &AuditTrailScreen::controller() const
{
    return *d->controller;
}

void AuditTrailScreen::build()
{
    setObjectName(u"audit_trail_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh = d->titleBar->addRefreshButton(u"audit-trail-refresh"_s, [this] { d->controller->loadAuditLogs(); });
    layout->addWidget(d->titleBar);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 12);
    searchRow->setSpacing(4);
    d->search = new QLineEdit(this);
    d->search->setObjectName(u"audit-trail-search"_s);
    d->searchIcon = d->search->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(d->search, &QLineEdit::textChanged, d->controller, &AuditTrailController::onSearchChanged);
    // d->clear is created just below; the lambda reads it only when the text changes, which does
    // not happen during build().
    connect(d->search, &QLineEdit::textChanged, this, [this](const QString &text) { d->clear->setVisible(!text.isEmpty()); });
    d->clear = new QToolButton(this);
    d->clear->setObjectName(u"audit-trail-clear"_s);
    d->clear->setAutoRaise(true);
    d->clear->setCursor(Qt::PointingHandCursor);
    d->clear->setIconSize(QSize(18, 18));
    // Emptying the field starts the search like any other change.
    connect(d->clear, &QToolButton::clicked, d->search, &QLineEdit::clear);
    searchRow->addWidget(d->search, 1);
    searchRow->addWidget(d->clear);
    layout->addLayout(searchRow);

    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(u"audit-trail-rows"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->body = new ListBody(u"audit-trail-body"_s, d->scroll, this);
    d->body->setOnRefresh(this, [this] { d->controller->loadAuditLogs(); }, false);
    layout->addWidget(d->body, 1);

    d->pager = new ListPager(u"audit-trail-pager"_s, [this] { d->controller->previousPage(); },
                             [this] { d->controller->nextPage(); }, this);
    layout->addWidget(d->pager);
}

void AuditTrailScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    d->titleBar->setTitle(reportText::auditTrailTitle(l));
    d->search->setPlaceholderText(reportText::auditSearchHint(l));
    d->search->setAccessibleName(reportText::auditSearchHint(l));
    d->searchIcon->setIcon(glyphIcon(Glyph::Search, theme.onSurfaceVariant));
    d->clear->setIcon(glyphIcon(Glyph::Close, theme.onSurfaceVariant));
    d->clear->setToolTip(usersAdminText::clearFilters(l));
    d->clear->setAccessibleName(usersAdminText::clearFilters(l));
    d->body->setEmptyText(userAuditLogText::empty(l));
    // The rows carry texts in the language they were built in, and render() leaves them alone
    // during a load, so they are rebuilt here.
    renderRows();
    render();
}

void AuditTrailScreen::render()
{
    const AuditTrailController &state = *d->controller;
    d->refresh->setEnabled(!state.isLoading());
    d->clear->setVisible(!d->search->text().isEmpty());
    bool hasRows = false;
    // Only objects count as rows, so an answer whose entries are all of other types is treated as
    // empty.
    for (const QJsonValue &entry : state.entries())
        hasRows = hasRows || entry.isObject();
    // During a load the former rows stay in place; they are replaced when the controller reports
    // the end.
    if (!state.isLoading())
        renderRows();
    d->body->render(state.isLoading(), hasRows);
    d->pager->render(state.page(), state.total());
}

void AuditTrailScreen::renderRows()
{
    const AuditTrailController &state = *d->controller;
    // setWidget() deletes the widget set before, so the rows are built anew each time and no
    // pointer to an old row may be kept.
    d->scroll->setWidget(auditEntryRows(state.entries(), state.detailsKeyOrder(), true, u"audit-trail-entry-"_s));
}

} // namespace vantorel
