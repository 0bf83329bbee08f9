/*
 * Builds the screen where the user switches dashboard sections on and off. The constructor creates
 * one hidden switch per section offered to the user's role and a busy indicator. The first show
 * then schedules load(), which reads the stored choice into m_on and clears m_loading. After that
 * a click updates the choice through switchSectionVisibility(), and render() brings the widgets in
 * line with m_on and m_loading.
 */
#include "dashboard/page/dashboard_widgets_settings.h"

#include <QVBoxLayout>

#include "dashboard/page/dashboard_sections.h"
#include "dashboard/page/dashboard_texts.h"
#include "dashboard/page/section_visibility.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/switch_row.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
bool isStaff(const SessionStore &session)
{
    return session.isAdmin() || session.isSubadmin();
}
} // namespace

DashboardWidgetsSettings::DashboardWidgetsSettings(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"dashboard_widgets_settings"_s);
    m_frame->setTitle(dashboardText::dashboardWidgets());
    m_busy = new BusyIndicator(28, 3, this);
    m_frame->body()->addWidget(m_busy, 0, Qt::AlignHCenter);
    const bool staff = isStaff(m_services.session);
    for (const QString &id : visibilitySettingsRows(staff)) {
        auto *row = new SwitchRow(sectionIcon(id), sectionTitle(id), this);
        row->setObjectName(u"dashboard-widget-switch:"_s + id);
        row->setEnabled(!isFixedVisibilityRow(id));
        row->hide();
        // The id is a reference into the list being looped over; capturing it by value copies the
        // string, so the handler can still use it once that list is gone.
        connect(row, &SwitchRow::clicked, this, [this, id, staff](bool on) {
            switchSectionVisibility(PreferencesStore::shared(), staff, m_on, id, on);
            // Sets every switch from m_on again, so a row shows what the set holds and not merely
            // what was clicked.
            render();
        });
        m_frame->body()->addWidget(row);
        m_rows.insert(id, row);
    }
    m_frame->body()->addStretch(1);
    render();
}

DashboardWidgetsSettings::~DashboardWidgetsSettings() = default;

void DashboardWidgetsSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears; the flag keeps load() to the first one.
    if (m_started)
        return;
    m_started = true;
    // The rows appear after the first frame, as the stored list is read.
    runAfterFrame(this, [this] { load(); });
}

void DashboardWidgetsSettings::load()
{
    m_on = loadSectionVisibility(PreferencesStore::shared(), isStaff(m_services.session));
    m_loading = false;
    render();
}

void DashboardWidgetsSettings::render()
{
    // The indicator and the rows take turns: while m_loading is true no switch can be seen or
    // clicked, so no click can act on a set that hasn't been read.
    m_busy->setVisible(m_loading);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        it.value()->setVisible(!m_loading);
        it.value()->setChecked(m_on.contains(it.key()));
    }
}

} // namespace vantorel
