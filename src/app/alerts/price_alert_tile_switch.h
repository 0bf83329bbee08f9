#pragma once

#include <QAbstractButton>

namespace vantorel {

// The on/off switch of an alert row: a rounded track with its thumb, in the primary colour when
// on. Space and a click toggle it; a disabled switch is greyed.
class PriceAlertTileSwitch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertTileSwitch)
public:
    explicit PriceAlertTileSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantorel
