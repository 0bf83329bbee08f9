#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The shared channels' language: "env" stands for null (the environment's default). A failed
// load or save sets the error text, which locks editing until a load succeeds.
class TelegramSettingsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramSettingsController)
public:
    using SavedSink = std::function<void()>;

    explicit TelegramSettingsController(SessionStore &session, QObject *parent = nullptr);
    ~TelegramSettingsController() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const QString &chosenLanguage() const { return m_chosen; }
    const std::optional<QString> &errorText() const { return m_error; }
    bool canEdit() const { return !m_saving && !m_error; }

    void setSavedSink(SavedSink sink) { m_savedSink = std::move(sink); }
    // Staff only: a user with neither role gets no request.
    void stopWithoutAccess();
    void choose(const QString &code);

    QCoro::Task<> loadTelegramSettings();
    // Refresh: the loading flag first, then the load.
    QCoro::Task<> refresh();
    QCoro::Task<> saveTelegramLanguage();

Q_SIGNALS:
    void changed();

private:
    void applyAnswer(const QJsonObject &answer);

    SessionStore &m_session;
    ApiClient m_api;
    bool m_loading = true;
    bool m_saving = false;
    QString m_chosen = QStringLiteral("env");
    std::optional<QString> m_error;
    SavedSink m_savedSink;
};

} // namespace vantorel
