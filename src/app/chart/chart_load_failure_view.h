#pragma once

#include <functional>

#include <QFrame>

class QLabel;
class QPushButton;

namespace vantorel {

// Stands in the price pane's place when a full load failed and no candles of the choice are
// shown: what failed, why, that the chart tries again, and Retry; a spinner while a load runs.
class ChartLoadFailureView final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartLoadFailureView)
public:
    explicit ChartLoadFailureView(std::function<void()> retry, QWidget *parent = nullptr);

    // choice as the toolbar shows it; reason already in words.
    void showFailure(const QString &choice, const QString &reason);
    void showLoading(const QString &choice);

private:
    void restyle();

    QLabel *m_title = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_spinner = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace vantorel
