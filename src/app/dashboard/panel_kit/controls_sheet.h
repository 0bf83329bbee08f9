#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class ControlsSheetValues;

// The bottom sheet that holds a panel's full controls while they are collapsed: a header with
// the title and the summary, then the controls in a scroll area. Both follow the values while
// the sheet is open. It sits at the bottom of its window, as tall as its content needs and at
// most 85 % of the window's height.
class ControlsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ControlsSheet)
public:
    static constexpr double kMaximumHeightShare = 0.85;

    ControlsSheet(const QString &title, ControlsSheetValues *values, QWidget *parent = nullptr);

    // The controls as built for the sheet now.
    QWidget *content() const { return m_content; }
    // The whole summary; the header shows it on one line.
    QString summaryText() const;
    // The panel theme's style sheet for the controls, which stand outside the panel's frame here.
    void setPanelStyleSheet(const QString &sheet);
    // The height it takes over a window of the given height.
    int fittedHeight(int windowHeight) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildContent();
    void showSummary();
    void elideSummary();
    void restyle();
    void place();

    QPointer<ControlsSheetValues> m_values;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_summary;
    QToolButton *m_close;
    QWidget *m_header;
    QWidget *m_divider;
    QScrollArea *m_scroll;
    QWidget *m_host;
    QVBoxLayout *m_hostLayout;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_window;
    QString m_summaryText;
};

} // namespace vantorel
