#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include "alerts/brief/brief_source_bar.h"
#include "alerts/price_alert.h"

namespace vantorel {

// What happened while the user was away: their own price alerts that fired after the last visit,
// then the announcements of the same time, four at most, with a count of everything new.
class SinceLastVisitCard final : public BriefCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SinceLastVisitCard)
public:
    static constexpr int kShown = 4;

    explicit SinceLastVisitCard(std::function<void(int minutes)> onOpenRecentAlerts, QWidget *parent = nullptr);

    // The same data revision, alerts and age again draw nothing anew.
    void setInputs(const QDateTime &lastVisit, const QList<QJsonObject> &sinceItems, const QList<PriceAlert> &alerts,
                   const QString &timeZone, int revision);

private:
    void render();

    std::function<void(int)> m_onOpenRecentAlerts;
    QDateTime m_lastVisit;
    QList<QJsonObject> m_items;
    QList<PriceAlert> m_alerts;
    QString m_timeZone;
    int m_revision = -1;
    QString m_shownAge;
};

} // namespace vantorel
