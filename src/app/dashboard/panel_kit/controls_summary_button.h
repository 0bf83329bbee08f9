#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace vantorel {

// The collapsed controls of a panel without quick picks: one tappable line with the tune icon,
// the title, the summary of the current filters (aligned to the end), an optional trailing
// element and an upward arrow.
class ControlsSummaryButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControlsSummaryButton)
public:
    static constexpr int kHeight = 40;

    explicit ControlsSummaryButton(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSummary(const QString &summary);
    QString summary() const { return m_summary; }
    // Takes the element over; null removes it.
    void setTrailing(QWidget *trailing);

    // The title and summary as drawn at the present width.
    QString shownTitle() const;
    QString shownSummary() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Geometry
    {
        QRect icon;
        QRect title;
        QRect summary;
        QRect trailing;
        QRect arrow;
    };
    Geometry geometry() const;
    void placeTrailing();
    QFont titleFont() const;
    QFont summaryFont() const;

    QString m_summary;
    QPointer<QWidget> m_trailing;
};

} // namespace vantorel
