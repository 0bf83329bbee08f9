#pragma once

#include <functional>

#include <QCoroTask>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// How many symbols per side the summary rankings list, read without a token and saved by
// administrators. Only Save is blocked while it runs; the value sent is the one when pressed.
class DashboardDisplayController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardDisplayController)
public:
    using MessageSink = std::function<void(const QString &text)>;

    explicit DashboardDisplayController(SessionStore &session, QObject *parent = nullptr);
    ~DashboardDisplayController() override;

    double limit() const { return m_limit; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }

    // Every message bar of the screen: the saved notice and showDisplaySettingsError's text.
    void setMessageSink(MessageSink sink) { m_message = std::move(sink); }
    void setLimit(double limit);

    QCoro::Task<> loadSummaryTopLimit();
    QCoro::Task<> saveSummaryTopLimit();

    // "Error", one blank, then the localised text form of the failure.
    static QString displaySettingsErrorText(const std::exception &error);

Q_SIGNALS:
    void changed();

private:
    void showDisplaySettingsError(const std::exception &error) const;

    SessionStore &m_session;
    ApiClient m_api;
    double m_limit;
    bool m_loading = true;
    bool m_saving = false;
    MessageSink m_message;
};

} // namespace vantorel
