#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

namespace vantorel {

class InsightChartFrame;
class InsightReadoutBox;
class LinePaneView;
class LineTweens;
class MacdSignalInsightsController;

// The Signal Timeline: the confidence of every sample on 0..100, painted in the colours of the
// samples' trends with a faint fill, and a readout over its top left corner.
class SignalTimelineChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalTimelineChart)
public:
    SignalTimelineChart(MacdSignalInsightsController &controller, QWidget *parent = nullptr);
    ~SignalTimelineChart() override;

    void render(const QString &styleKey);

    InsightChartFrame *frame() const { return m_frame; }
    InsightReadoutBox *readout() const { return m_readout; }

private:
    MacdSignalInsightsController &m_controller;
    InsightChartFrame *m_frame = nullptr;
    InsightReadoutBox *m_readout = nullptr;
    LinePaneView *m_line = nullptr;
    LineTweens *m_tweens = nullptr;
    QString m_dataKey;
    QList<QJsonObject> m_samples;
};

} // namespace vantorel
