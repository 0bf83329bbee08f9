#pragma once

#include <QCheckBox>

namespace vantorel {

// A check box whose whole row takes the click. The theme's style sheet draws its box: an
// outlined square, filled with the accent colour and a tick when checked, at the leading side.
class CheckBox final : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckBox)
public:
    explicit CheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint &pos) const override;

private:
    // The style sheet's indicator with its border, and its spacing.
    static constexpr int kBox = 18;
    static constexpr int kGap = 8;
};

} // namespace vantorel
