#pragma once

#include <functional>
#include <optional>

#include <QFrame>

class QLabel;
class QPushButton;

namespace vantorel {

// One line above the price pane when the candles shown are not what was asked for now: the
// last ones after a failed refresh, or the backend's in place of the exchange's. With Retry.
class ChartLoadNotice final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartLoadNotice)
public:
    explicit ChartLoadNotice(QWidget *parent = nullptr);

    // None hides the line; retry runs on the button.
    void setNotice(const std::optional<QString> &text, std::function<void()> retry);

private:
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
    std::function<void()> m_onRetry;
};

} // namespace vantorel
