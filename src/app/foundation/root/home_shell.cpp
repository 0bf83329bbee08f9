/*
 * Shows a progress bar while the first preference pull runs, then puts the dashboard in its place.
 * The wait has a time limit, and a pull that takes longer continues behind the dashboard. Each
 * later revision from the sync replaces the whole dashboard, and a return to activity asks the
 * sync to run if it is due.
 */
#include "foundation/root/home_shell.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_page.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/widgets/app_error_view.h"
#include "foundation/app_services.h"
#include "foundation/settings/preference_sync_service.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

HomeShell::HomeShell(AppServices &services, bool showFirstLoginTips, std::optional<QString> supportEmail,
                     QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_showFirstLoginTips(showFirstLoginTips)
    , m_supportEmail(std::move(supportEmail))
    , m_sync(std::make_unique<PreferenceSyncService>(PreferencesStore::shared()))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(u"home_shell"_s);
    m_progress = new QWidget(this);
    auto *column = new QVBoxLayout(m_progress);
    auto *bar = new QProgressBar(m_progress);
    bar->setObjectName(u"home_shell_progress"_s);
    // Equal limits make Qt show a busy bar, as the length of the pull is unknown.
    bar->setRange(0, 0);
    bar->setMaximumWidth(160);
    column->addStretch();
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch();
    m_stack->addWidget(m_progress);

    m_wasActive = ActivityTracker::instance().active();
    connect(&ActivityTracker::instance(), &ActivityTracker::changed, this, &HomeShell::onActivityChanged);
    // Revisions that arrive during the first wait are skipped, because start() then builds from
    // the latest one; otherwise the dashboard would be built twice.
    connect(m_sync.get(), &PreferenceSyncService::revisionChanged, this, [this](int revision) {
        if (!m_starting)
            showDashboard(revision);
    });
    start();
}

HomeShell::~HomeShell()
{
    m_sync->stopSync();
}

QCoro::Task<> HomeShell::start()
{
    QPointer self(this);
    const QString email = m_services.session.email().value_or(QString());
    const QString token = m_services.session.token().value_or(QString());
    // The sync goes on in the background once the wait ends.
    auto done = std::make_shared<bool>(false);
    // Everything is passed as a parameter because a coroutine copies its parameters into its
    // frame, while captures would die with this temporary lambda at the end of the statement.
    auto syncing = [](PreferenceSyncService *sync, QString mail, QString bearer, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await sync->startPreferenceSync(std::move(mail), std::move(bearer));
        *flag = true;
    }(m_sync.get(), email, token, done);
    // Measured on the clock: on a loaded machine each short sleep overruns, and counting them would
    // stretch the wait.
    QElapsedTimer waited;
    waited.start();
    // The loop uses no member data, so it can run on after the shell is deleted; the check below
    // then ends the coroutine.
    while (!*done && waited.elapsed() < kFirstPullWaitMs)
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (!self)
        co_return;
    m_starting = false;
    showDashboard(m_sync->revision());
}

void HomeShell::showDashboard(int revision)
{
    // A new identity discards the dashboard's state: it reads all its preferences again.
    QWidget *previous = m_dashboard;
    m_dashboard = buildOrErrorView(u"dashboard"_s, [&]() -> QWidget * {
        // Revision 3 gives the key "dashboard-settings-3". The tips appear only at revision 0, so
        // a dashboard rebuilt for newer preferences does not repeat them.
        return new DashboardPage(m_services, u"dashboard-settings-"_s + QString::number(revision),
                                 revision == 0 && m_showFirstLoginTips, m_supportEmail);
    }, this);
    m_stack->addWidget(m_dashboard);
    m_stack->setCurrentWidget(m_dashboard);
    if (previous) {
        m_stack->removeWidget(previous);
        previous->deleteLater();
    }
}

void HomeShell::onActivityChanged()
{
    const bool active = ActivityTracker::instance().active();
    // Only the change from inactive to active counts; repeated signals in the same state do
    // nothing.
    if (active && !m_wasActive)
        m_sync->syncIfDue();
    m_wasActive = active;
}

} // namespace vantorel
