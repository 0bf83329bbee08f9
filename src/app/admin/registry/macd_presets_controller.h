#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The presets list: loaded in the order received, a save merged in by key and the list then
// sorted by `sort_order`. Failures go to the sink; the list stays as it was.
class MacdPresetsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdPresetsController)
public:
    using FailureSink = std::function<void(const std::exception &error)>;

    explicit MacdPresetsController(SessionStore &session, QObject *parent = nullptr);
    ~MacdPresetsController() override;

    bool isLoading() const { return m_loading; }
    const QJsonArray &presets() const { return m_presets; }
    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    QCoro::Task<> loadMacdProfilePresets();
    // Adding when `editing` is none; else an update of the edited preset's key.
    QCoro::Task<> saveMacdPreset(std::optional<QJsonObject> editing, QByteArray bodyJson);

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    ApiClient m_api;
    bool m_loading = true;
    QJsonArray m_presets;
    FailureSink m_failureSink;
};

} // namespace vantorel
