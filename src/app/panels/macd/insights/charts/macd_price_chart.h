#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "panels/macd/insights/charts/macd_chart_model.h"

namespace vantorel {

class InsightChartFrame;
class InsightReadoutBox;
class LinePaneView;
class LineTweens;
class MacdSignalInsightsController;
class MarksPaneView;
class RulesPaneView;

// The MACD view's chart: the readout of the selected or latest sample over a line chart of the
// profiles' histograms with their transition dots, the scaled close, and the event and trade
// lines. The readout is as high as the tallest readout of any sample, measured once per key.
class MacdPriceChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdPriceChart)
public:
    MacdPriceChart(MacdSignalInsightsController &controller, QWidget *parent = nullptr);
    ~MacdPriceChart() override;

    // Brings the chart to the controller's state: only what changed is rebuilt.
    void render(const QStringList &profiles, const QString &styleKey);

    InsightChartFrame *frame() const { return m_frame; }
    InsightReadoutBox *readout() const { return m_readout; }
    const MacdChartSeries &series() const { return m_series; }
    const MacdChartFrame &chartFrame() const { return m_chartFrame; }
    // How often the readout height was measured.
    int readoutMeasures() const { return m_measures; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildSeries(const QStringList &profiles);
    void applyFrame();
    void applyRules();
    void applyReadout();
    void measureReadout();

    MacdSignalInsightsController &m_controller;
    InsightReadoutBox *m_readout = nullptr;
    InsightChartFrame *m_frame = nullptr;
    std::vector<LinePaneView *> m_lines;
    LineTweens *m_tweens = nullptr;
    LinePaneView *m_price = nullptr;
    MarksPaneView *m_marks = nullptr;
    RulesPaneView *m_rules = nullptr;
    MacdChartSeries m_series;
    MacdChartFrame m_chartFrame;
    QString m_dataKey;
    QString m_frameKey;
    QString m_rulesKey;
    QString m_readoutKey;
    int m_measures = 0;
};

// The height the tallest readout of any sample needs at this width: the first eight lines of
// each, a line that fits taking one line and a longer one laid out.
double measureMacdReadoutHeight(const MacdChartSeries &series, MacdReadoutFlags flags, const QFont &font,
                                double width);

} // namespace vantorel
