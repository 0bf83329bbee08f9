/*
 * Builds the screen for one user's audit log, together with the row widgets that can also show
 * entries with their user in front. The controller holds the page of entries and the loading
 * state; its changed() signal runs render(), which reads that state and passes it to the refresh
 * button, the rows, the list body and the pager. Clicks go the other way, as load or page calls on
 * the controller. Rows are not updated in place: each renderRows() makes the whole set anew.
 */
#include "admin/user_audit_log_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/user_audit_log_controller.h"
#include "admin/user_audit_log_texts.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/list_pager.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QWidget *entryRow(const AuditEntryView &view, const QString &key, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(key);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);
    auto *icon = new QLabel(row);
    // The pixmap is made for the row's device pixel ratio, so that the 24 by 24 icon stays sharp
    // on a scaled display.
    icon->setPixmap(glyphIcon(Glyph::History, appliedTheme().onSurfaceVariant).pixmap(QSize(24, 24), row->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(view.title, row);
    title->setObjectName(u"audit-log-entry-title"_s);
    // Plain text stops the label from detecting rich text, so markup inside an entry's values
    // appears as the characters themselves. The subtitle needs the same.
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", u"title"_s);
    auto *subtitle = new QLabel(view.lines.join(u'\n'), row);
    subtitle->setObjectName(u"audit-log-entry-subtitle"_s);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setProperty("role", u"muted"_s);
    subtitle->setWordWrap(true);
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    return row;
}
} // namespace

// The returned widget has no parent, so the caller owns it until it hands it on, as renderRows()
// does to the scroll area. detailsKeyOrder is matched to entries by index; where it is shorter,
// the entry gets an empty order.
QWidget *auditEntryRows(const QJsonArray &entries, const QList<QStringList> &detailsKeyOrder, bool withEmail,
                        const QString &keyPrefix)
{
    const AppLocalizations &l = AppLocalizations::current();
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        if (!entry.isObject())
            continue;
        // Skipped entries leave the flag alone, so null, object, object gives one divider, between
        // the two objects.
        if (!first) {
            auto *divider = new QFrame(rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setProperty("role", u"divider"_s);
            column->addWidget(divider);
        }
        first = false;
        const QStringList order = i < detailsKeyOrder.size() ? detailsKeyOrder.at(i) : QStringList();
        const AuditEntryView view =
            withEmail ? auditTrailEntryView(l, entry.toObject(), order) : auditEntryView(l, entry.toObject(), order);
        // The key uses the position in entries, skipped ones included: for null, object the only
        // row ends in 1, not 0.
        column->addWidget(entryRow(view, keyPrefix + QString::number(i), rows));
    }
    // The scroll area stretches this widget to its own height; the stretch takes the surplus, so a
    // few rows stay together at the top.
    column->addStretch(1);
    return rows;
}

// Plain pointers for the screen's methods to reach its parts. Destroying this struct deletes none
// of them; the controller, for one, is a child object of the screen.
struct UserAuditLogScreen::Parts
{
    UserAuditLogController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QLabel *email = nullptr;
    ListBody *body = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *rows = nullptr;
    ListPager *pager = nullptr;
};

// The order matters: build() fills the pointers that retranslate() and render() dereference, and
// the signals are connected before the first load starts, so that no change is missed. The load is
// not awaited here; its outcome comes back through changed() or the failure sink.
UserAuditLogScreen::UserAuditLogScreen(AppServices &services, qint64 userId, const QString &email, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->controller = new UserAuditLogController(services.session, userId, this);
    d->controller->setFailureSink([this](const QString &prefix, const std::exception &error) {
        showErrorSnack(this, prefix, error);
    });
    build(email);
    connect(d->controller, &UserAuditLogController::changed, this, &UserAuditLogScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &UserAuditLogScreen::retranslate);
    retranslate();
    d->controller->loadUserAuditLogs();
}

// Defined here because unique_ptr needs the complete Parts type to delete it, and the header only
// declares that type.
UserAuditLogScreen::~UserAuditLogScreen() = default;

UserAuditLogController &UserAuditLogScreen::controller() const
{
    return *d->controller;
}

void UserAuditLogScreen::build(const QString &email)
{
    setObjectName(u"user_audit_log_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh = d->titleBar->addRefreshButton(u"audit-log-refresh"_s, [this] { d->controller->loadUserAuditLogs(); });
    layout->addWidget(d->titleBar);

    d->email = new QLabel(email, this);
    d->email->setObjectName(u"audit-log-email"_s);
    d->email->setTextFormat(Qt::PlainText);
    d->email->setProperty("role", u"title"_s);
    d->email->setContentsMargins(16, 4, 16, 8);
    QFont font = d->email->font();
    font.setPointSizeF(font.pointSizeF() * 1.1);
    d->email->setFont(font);
    layout->addWidget(d->email);

    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(u"audit-log-rows"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->body = new ListBody(u"audit-log-body"_s, d->scroll, this);
    d->body->setOnRefresh(this, [this] { d->controller->loadUserAuditLogs(); }, false);
    layout->addWidget(d->body, 1);

    d->pager = new ListPager(u"audit-log-pager"_s, [this] { d->controller->previousPage(); },
                             [this] { d->controller->nextPage(); }, this);
    layout->addWidget(d->pager);
}

void UserAuditLogScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    d->titleBar->setTitle(userAuditLogText::title(l));
    d->body->setEmptyText(userAuditLogText::empty(l));
    // Called directly because render() leaves the rows alone during a load, and they would
    // otherwise keep the previous language until it ends.
    renderRows();
    render();
}

void UserAuditLogScreen::render()
{
    const UserAuditLogController &state = *d->controller;
    d->refresh->setEnabled(!state.isLoading());
    // Counts only entries that get a row, so a page holding nothing but non-objects shows as
    // empty.
    bool hasRows = false;
    for (const QJsonValue &entry : state.entries())
        hasRows = hasRows || entry.isObject();
    // During a load the rows on show stay as they are.
    if (!state.isLoading())
        renderRows();
    d->body->render(state.isLoading(), hasRows);
    d->pager->render(state.page(), state.total());
}

// QScrollArea::setWidget() takes ownership of the new rows and deletes the previous ones, so no
// pointer to an old row may be kept across this call.
void UserAuditLogScreen::renderRows()
{
    const UserAuditLogController &state = *d->controller;
    d->scroll->setWidget(auditEntryRows(state.entries(), state.detailsKeyOrder(), false, u"audit-log-entry-"_s));
}

} // namespace vantorel
