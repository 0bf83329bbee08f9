#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

namespace vantorel {

// The four direction chips, painted in one row; a chip's fill and border follow its selection
// over 120 ms. A tap, or Enter or Space on the chip the arrow keys reached, chooses it.
class ConfluenceChipBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfluenceChipBar)
public:
    static constexpr int kRowHeight = 32;

    explicit ConfluenceChipBar(QString selected, QWidget *parent = nullptr);

    void setSelected(const QString &value);
    const QString &selected() const { return m_selected; }
    void setOnChosen(std::function<void(const QString &value)> onChosen) { m_onChosen = std::move(onChosen); }
    // "scanner-confluence-filter:" + value, in this widget's coordinates; none for another key.
    std::optional<QRectF> keyRect(const QString &key) const;
    QRectF chipRect(int index) const;
    // 0 unselected to 1 selected, as the animation stands.
    double selection(int index) const { return m_progress[size_t(index)]; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    int chipAt(QPointF point) const;
    QFont labelFont() const;
    void choose(int index);

    QString m_selected;
    std::array<double, 4> m_progress{};
    std::array<QVariantAnimation *, 4> m_animations{};
    int m_pressed = -1;
    int m_focus = 0;
    std::function<void(const QString &)> m_onChosen;
};

} // namespace vantorel
