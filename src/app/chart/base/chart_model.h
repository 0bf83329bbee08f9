#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "chart/base/chart_theme.h"
#include "chart/base/crosshair_model.h"
#include "chart/base/invalidation.h"
#include "chart/base/text_metrics_cache.h"
#include "chart/base/time_scale.h"

namespace vantorel {

class ChartPane;
class ViewTransformController;

// One chart: its time axis (count and x range), the transform its panes share, its panes by id, its
// crosshair, the theme its panes paint with and their laid-out texts. A transform change
// invalidates every pane at Light, the crosshair at Cursor, a theme or text change at Full.
class ChartModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartModel)

public:
    explicit ChartModel(ViewTransformController &transform, QObject *parent = nullptr);
    ~ChartModel() override;

    // The candle chart's axis is -0.6 .. n - 0.4; other charts pass their own range.
    void setTimeAxis(int count, double xMin, double xMax);
    int count() const { return m_count; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }

    ViewTransformController &transform() const { return m_transform; }
    CrosshairModel &crosshair() { return m_crosshair; }
    const CrosshairModel &crosshair() const { return m_crosshair; }

    TimeScale timeScale(double plotWidth) const;

    const ChartTheme &theme() const { return m_theme; }
    // Give every theme or colour change a new generation: painted strips key on it.
    void setTheme(const ChartTheme &theme);
    TextMetricsCache &texts() { return m_texts; }
    // After a font, text scale or locale change.
    void clearTexts();

    // The pane of that id, made on first use.
    ChartPane &addPane(const QString &id);
    ChartPane *pane(const QString &id) const;
    void removePane(const QString &id);
    QStringList paneIds() const;

private:
    void invalidateAll(InvalidationLevel level);

    ViewTransformController &m_transform;
    CrosshairModel m_crosshair;
    ChartTheme m_theme;
    TextMetricsCache m_texts;
    int m_count = 0;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    std::vector<std::unique_ptr<ChartPane>> m_panes;
};

} // namespace vantorel
