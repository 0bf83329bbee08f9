#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

namespace vantorel {

class SessionStore;

// Recent Alerts' state: the feed of one window (30 min, 6 h or 24 h), filtered by coin and paged
// 50 at a time. The newest load wins; a window change also sets the coin back to all.
class RecentAlertsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentAlertsController)
public:
    static constexpr int kPageSize = 50;
    using Source = std::function<QCoro::Task<QJsonObject>(QString token, QString timeZone, int windowMinutes)>;

    RecentAlertsController(SessionStore &session, int initialWindowMinutes, QObject *parent = nullptr);
    ~RecentAlertsController() override;

    // The backend's feed by default.
    void setSource(Source source) { m_source = std::move(source); }

    // 30, 360 or 1440; any other initial window is 30.
    static int windowOf(int minutes);
    static const QList<int> &windows();

    int window() const { return m_window; }
    const QString &symbol() const { return m_symbol; }
    const QList<QJsonObject> &items() const { return m_items; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    int generation() const { return m_generation; }

    // Derived at each redraw.
    QStringList symbols() const;
    // The chooser's value: the symbol when it is "ALL" or listed, else "ALL".
    QString shownSymbol() const;
    QList<QJsonObject> filteredItems() const;
    int pages() const;
    int shownPage() const;
    QList<QJsonObject> pageRows() const;

    QCoro::Task<> loadRecentAlerts();
    void setWindow(int minutes);
    void setSymbol(const QString &symbol);
    void previousPage();
    void nextPage();

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    Source m_source;
    QList<QJsonObject> m_items;
    QString m_symbol = QStringLiteral("ALL");
    std::optional<QString> m_error;
    int m_window = 30;
    int m_page = 1;
    int m_generation = 0;
    bool m_loading = true;
};

} // namespace vantorel
