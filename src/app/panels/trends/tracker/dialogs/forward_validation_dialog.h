#pragma once

#include <memory>

#include <QWidget>

#include "foundation/net/api_client.h"
#include "panels/trends/tracker/dialog_request_cache.h"

class QDialog;
class QVBoxLayout;

namespace vantorel {

class SessionStore;

// How coins moved 1, 4 or 24 hours after the genuine lifecycle changes of the last 7 or 30
// days. Each window and horizon pair, keyed "30:4", is asked for once while the dialog is open.
class ForwardValidationView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardValidationView)
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(int windowDays, int horizonHours)>;

    explicit ForwardValidationView(Fetch fetch, QWidget *parent = nullptr);
    ~ForwardValidationView() override;

    int windowDays() const { return m_windowDays; }
    int horizonHours() const { return m_horizonHours; }
    void chooseWindow(int days);
    void chooseHorizon(int hours);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString key() const;
    void render();

    int m_windowDays = 30;
    int m_horizonHours = 4;
    std::unique_ptr<DialogRequestCache<QString>> m_cache;
    QWidget *m_selectors = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QWidget *m_result = nullptr;
};

// The dialog around a view over the given fetch.
QDialog *forwardValidationDialog(ForwardValidationView::Fetch fetch);
// With a token in the session, shows the dialog; otherwise does nothing and returns null.
QDialog *openForwardValidation(const SessionStore &session, const ApiClient &api = ApiClient());

} // namespace vantorel
