#pragma once

#include <functional>

#include <QColor>
#include <QWidget>

namespace vantorel {

// The SMC badge in the price pane's top left corner: its text and a sliders icon in its tone.
// Focusable; a click, Enter or Space opens the SMC settings.
class SmcBadge final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcBadge)
public:
    explicit SmcBadge(std::function<void()> onTap, QWidget *parent = nullptr);

    void setLook(const QString &text, const QColor &tone, const QColor &surface, double fontSize);
    QString text() const { return m_text; }
    QColor tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont textFont() const;

    std::function<void()> m_onTap;
    QString m_text;
    QColor m_tone;
    QColor m_surface;
    double m_fontSize = 10;
};

} // namespace vantorel
