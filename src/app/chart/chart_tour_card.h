#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QToolButton;

namespace vantorel {

// The chart's three-step first-visit tour (key "chart-tour"): zooming, alerts and sharing, panels.
// It keeps its own step; "Skip" on the first two steps and "Got it" on the last run the dismiss
// action.
class ChartTourCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartTourCard)
public:
    static constexpr int kSteps = 3;

    explicit ChartTourCard(std::function<void()> onDismiss, QWidget *parent = nullptr);

    int step() const { return m_step; }
    void next();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::function<void()> m_onDismiss;
    int m_step = 0;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_counter = nullptr;
    QToolButton *m_skip = nullptr;
    QToolButton *m_next = nullptr;
    bool m_rendering = false;
};

} // namespace vantorel
