#pragma once

#include <memory>

#include <QWidget>

#include "foundation/net/api_client.h"
#include "panels/trends/tracker/dialog_request_cache.h"

class QDialog;
class QVBoxLayout;

namespace vantorel {

class SessionStore;

// The lifecycle alerts delivered and held by cooldown over the last 7 or 30 days. Each window
// and status pair, keyed "30:ALL", is asked for once while the dialog is open.
class AlertHistoryView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertHistoryView)
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(int windowDays, const QString &status)>;

    explicit AlertHistoryView(Fetch fetch, QWidget *parent = nullptr);
    ~AlertHistoryView() override;

    int windowDays() const { return m_windowDays; }
    const QString &status() const { return m_status; }
    void chooseWindow(int days);
    void chooseStatus(const QString &status);

private:
    QString key() const;
    void render();

    int m_windowDays = 30;
    QString m_status = QStringLiteral("ALL");
    std::unique_ptr<DialogRequestCache<QString>> m_cache;
    QWidget *m_window = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QWidget *m_result = nullptr;
};

QDialog *alertHistoryDialog(AlertHistoryView::Fetch fetch);
// With a token in the session, shows the dialog above the given one (the Lifecycle alerts
// dialog); otherwise does nothing and returns null. The session's time zone goes along when set.
QDialog *openAlertHistory(const SessionStore &session, QWidget *above, const ApiClient &api = ApiClient());

} // namespace vantorel
