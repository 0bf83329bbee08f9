#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>

namespace vantorel {

class BusyIndicator;
class ScreenFrame;
class SwitchRow;
struct AppServices;

// "Dashboard widgets": one switch per section the user may list on the dashboard, in canonical
// order. It writes the device's section list; the dashboard applies it when it next loads its
// preferences. Zavuzo Vero is always on; the internal sections follow the user's role.
class DashboardWidgetsSettings final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardWidgetsSettings)
public:
    explicit DashboardWidgetsSettings(AppServices &services, QWidget *parent = nullptr);
    ~DashboardWidgetsSettings() override;

    const QSet<QString> &switchedOn() const { return m_on; }
    bool loading() const { return m_loading; }
    SwitchRow *row(const QString &id) const { return m_rows.value(id); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void render();

    AppServices &m_services;
    ScreenFrame *m_frame = nullptr;
    BusyIndicator *m_busy = nullptr;
    QHash<QString, SwitchRow *> m_rows;
    QSet<QString> m_on;
    bool m_loading = true;
    bool m_started = false;
};

} // namespace vantorel
