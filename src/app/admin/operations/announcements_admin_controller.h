#pragma once

#include <exception>
#include <functional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The staff's announcements and the ticker's speed. The speed and the list load side by side;
// Share and Save are blocked only while their own request runs; answers that arrive after the
// screen went change nothing.
class AnnouncementsAdminController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementsAdminController)
public:
    using NoticeSink = std::function<void(const QString &text)>;
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    explicit AnnouncementsAdminController(SessionStore &session, QObject *parent = nullptr);
    ~AnnouncementsAdminController() override;

    const QJsonArray &announcements() const { return m_list; }
    bool isListLoading() const { return m_listLoading; }
    bool isSharing() const { return m_sharing; }
    double speed() const { return m_speed; }
    bool isSpeedLoading() const { return m_speedLoading; }
    bool isSaving() const { return m_saving; }

    void setNoticeSink(NoticeSink sink) { m_notice = std::move(sink); }
    void setFailureSink(FailureSink sink) { m_failure = std::move(sink); }
    // The slider moved: nothing is sent yet.
    void setSpeed(double speed);

    QCoro::Task<> loadAnnouncements();
    QCoro::Task<> loadTickerSpeed();
    QCoro::Task<> toggleAnnouncement(QJsonObject record, bool enabled);
    QCoro::Task<> shareAnnouncement(QString message);
    QCoro::Task<> saveTickerSpeed();

Q_SIGNALS:
    void changed();
    // A shared message is in the list: the field empties.
    void shared();

private:
    void tell(const QString &text) const;
    void fail(const QString &prefix, const std::exception &error) const;

    SessionStore &m_session;
    ApiClient m_api;
    QJsonArray m_list;
    bool m_listLoading = true;
    bool m_sharing = false;
    double m_speed;
    bool m_speedLoading = true;
    bool m_saving = false;
    NoticeSink m_notice;
    FailureSink m_failure;
};

} // namespace vantorel
