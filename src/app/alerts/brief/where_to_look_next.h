#pragma once

#include <functional>

#include <QJsonObject>
#include <QList>
#include <QSet>

#include "alerts/brief/brief_source_bar.h"
#include "alerts/brief/market_brief_kit.h"

namespace vantorel {

// The coins the six evidence panels agree on, ranked per side; a side shows five until expanded,
// and stays expanded across reloads while the card lives.
class WhereToLookNext final : public BriefCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhereToLookNext)
public:
    static constexpr int kSideBySideWidth = 640;
    static constexpr int kCollapsed = 5;

    WhereToLookNext(MarketBriefKit kit, std::function<void(QString panelId, QString symbol)> onOpenPanel,
                    QWidget *parent = nullptr);

    void setInputs(const QList<QJsonObject> &rows, bool stale, const QString &timeframe, int limit);
    void toggleSideExpanded(const QString &side);
    const QSet<QString> &expandedSides() const { return m_expanded; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildSide(const QString &side);

    MarketBriefKit m_kit;
    std::function<void(QString, QString)> m_onOpenPanel;
    QList<QJsonObject> m_rows;
    bool m_stale = false;
    QString m_timeframe;
    int m_limit = 10;
    QSet<QString> m_expanded;
    bool m_sideBySide = false;
};

} // namespace vantorel
