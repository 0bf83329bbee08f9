#pragma once

#include <QWidget>

class QTimer;

namespace vantorel {

// The circular progress indicator that stands in for a button while its request runs.
class BusyIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyIndicator)
public:
    explicit BusyIndicator(int diameter = 28, int strokeWidth = 3, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_strokeWidth;
    int m_angle = 0;
    QTimer *m_timer = nullptr;
};

} // namespace vantorel
