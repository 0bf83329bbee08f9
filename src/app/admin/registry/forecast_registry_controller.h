#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The registry read: loading at first, a failed flag, and the last answer, which a failed reload
// keeps. Overlapping reads apply in the order they arrive.
class ForecastRegistryController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastRegistryController)
public:
    explicit ForecastRegistryController(SessionStore &session, QObject *parent = nullptr);
    ~ForecastRegistryController() override;

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    const std::optional<QJsonObject> &answer() const { return m_answer; }
    // Counts the answers applied, so a view rebuilds only for a new one.
    int answerCount() const { return m_answerCount; }

    // Without a token nothing is sent and the loading flag stays as it is.
    QCoro::Task<> loadForecastRegistry();

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    ApiClient m_api;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<QJsonObject> m_answer;
    int m_answerCount = 0;
};

} // namespace vantorel
