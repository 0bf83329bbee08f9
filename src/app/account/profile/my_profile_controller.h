#pragma once

#include <functional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The state of My Profile: the last profile the backend gave, the name being edited and the
// chosen zone. Loading refreshes the session from the answer; saving sends the normalised name.
class MyProfileController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyProfileController)
public:
    static constexpr int kMaxNameLength = 100;

    explicit MyProfileController(SessionStore &session, QObject *parent = nullptr);
    ~MyProfileController() override;

    const QJsonObject &profile() const { return m_profile; }
    const QString &name() const { return m_name; }
    const QString &timezone() const { return m_timezone; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }

    // The field's text; no rebuild.
    void setName(const QString &value) { m_name = value; }
    // A different zone replaces the chosen one; the same one changes nothing.
    void chooseTimezone(const QString &value);
    // Whether the owner still shows the results (a screen taken off the stack drops them).
    void setShownCheck(std::function<bool()> check) { m_shown = std::move(check); }

    QCoro::Task<> loadProfile();
    QCoro::Task<> saveProfile();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    bool isShown() const { return !m_shown || m_shown(); }
    void showFailure(const std::exception_ptr &failure);

    SessionStore &m_session;
    ApiClient m_api;
    QJsonObject m_profile;
    QString m_name;
    QString m_timezone;
    bool m_loading = true;
    bool m_saving = false;
    std::function<bool()> m_shown;
};

} // namespace vantorel
