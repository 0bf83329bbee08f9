#pragma once

#include <QColor>
#include <QWidget>

namespace vantorel {

// A name in the muted colour, a space, then the value (semi-bold when asked, in its colour when
// given), on one line. Painted, so many of them stay cheap to make and lay out.
class TrendMetricLabel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendMetricLabel)
public:
    TrendMetricLabel(QString name, QString value, bool semiBold, QColor valueColor = {}, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString value() const { return m_value; }
    // "Name value", as read out and as tests compare it.
    QString text() const { return m_name + u' ' + m_value; }
    void setParts(const QString &name, const QString &value, const QColor &valueColor);
    void setPointSize(double size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont valueFont() const;

    QString m_name;
    QString m_value;
    bool m_semiBold;
    QColor m_valueColor;
};

} // namespace vantorel
