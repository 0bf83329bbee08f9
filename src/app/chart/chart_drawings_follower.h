#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vantorel {

class ChartDrawingController;

// Loads the drawings of the chart's symbol and timeframe into its controller whenever they
// change, one frame after the build that noticed, and runs the chart's drawing sync after each
// load that is still the chart's last request.
class ChartDrawingsFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartDrawingsFollower)
public:
    struct Hooks
    {
        // Whether the chart state is still attached.
        std::function<bool()> attached;
        // Runs work after the current frame; none runs it on the next event-loop turn.
        std::function<void(std::function<void()>)> afterFrame;
        // The chart's drawing account sync.
        std::function<void()> syncDrawings;
    };

    ChartDrawingsFollower(ChartDrawingController &controller, QString scope, Hooks hooks, QObject *parent = nullptr);

    // Called by every build of the price pane.
    void followChartDrawings(const QJsonObject *payload, const std::optional<QString> &chartSymbol,
                             const std::optional<QString> &chartTimeframe);

    // Storage key, ":" and timeframe of the last request.
    const std::optional<QString> &drawingsLoadKey() const { return m_drawingsLoadKey; }
    const std::optional<QString> &drawingsSymbol() const { return m_drawingsSymbol; }
    // The drawings' JSON text when last compared with the account.
    const std::optional<QString> &drawingsSnapshot() const { return m_drawingsSnapshot; }
    void setDrawingsSnapshot(const QString &snapshot) { m_drawingsSnapshot = snapshot; }
    // The drawing layer shows only while the controller holds the last request's drawings.
    bool drawingLayerShown() const;

private:
    QCoro::Task<> loadDrawings(QString loadKey, QString storageKey, QString symbol, QString timeframe);
    // Records the drawings once the controller's load for loadKey is done.
    void recordWhenLoaded(const QString &loadKey, const QString &symbol);
    void record(const QString &loadKey, const QString &symbol);
    bool attached() const { return !m_hooks.attached || m_hooks.attached(); }

    QPointer<ChartDrawingController> m_controller;
    QString m_scope;
    Hooks m_hooks;
    std::optional<QString> m_drawingsLoadKey;
    std::optional<QString> m_drawingsSymbol;
    std::optional<QString> m_drawingsSnapshot;
    QMetaObject::Connection m_loadWait;
};

} // namespace vantorel
