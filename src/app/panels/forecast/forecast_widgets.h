#pragma once

#include <QWidget>

class QLabel;

namespace vantorel {

// A forecast notice: a tinted box with an information or warning sign and the text wrapped
// beside it.
class ForecastNotice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastNotice)
public:
    ForecastNotice(const QString &text, bool warning, QWidget *parent = nullptr);
    QString text() const;
    bool warning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor tone() const;
    bool m_warning;
    QLabel *m_text;
};

} // namespace vantorel
