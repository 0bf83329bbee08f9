#pragma once

#include <QWidget>

namespace vantorel {

class ForecastTextHeights;

// A forecast notice: a tinted box with an information or warning sign and the text wrapped
// beside it. One painted widget; the wrapped heights are shared by every notice, so a page of
// cards repeating the same notice measures it once per width.
class ForecastNotice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastNotice)
public:
    ForecastNotice(const QString &text, bool warning, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    bool warning() const { return m_warning; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor tone() const;
    QFont textFont() const;

    QString m_text;
    bool m_warning;
};

// The wrapped heights every forecast notice and section title shares.
ForecastTextHeights &forecastSharedTextHeights();

} // namespace vantorel
