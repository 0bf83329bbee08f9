#pragma once

#include <QCheckBox>

namespace vantorel {

// A check box whose box reads in both themes: an outlined square, filled with the accent colour
// and a tick when checked. The box stands at the leading side.
class CheckBox final : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckBox)
public:
    explicit CheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    static constexpr int kBox = 18;
    static constexpr int kGap = 8;
};

} // namespace vantorel
