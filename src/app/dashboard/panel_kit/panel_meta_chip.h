#pragma once

#include <QString>
#include <QWidget>

namespace vantorel {

class WindowSizeWatch;

// A muted "label: value" line, such as when a panel's data was last refreshed. In a window
// narrower than 600 only a clock icon stands for it; either way the full text is its tooltip,
// shown on hover and on a click, and its accessible name.
class PanelMetaChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelMetaChip)
public:
    PanelMetaChip(const QString &label, const QString &value, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setLabel(const QString &label);
    QString fullText() const;
    bool showsIconOnly() const { return m_iconOnly; }
    // The text as drawn at the current width; empty while only the icon shows.
    QString shownText() const;
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_label;
    QString m_value;
    bool m_iconOnly = false;
    WindowSizeWatch *m_watch = nullptr;
};

// "Last refreshed" in the language in force.
QString lastRefreshedLabel();

} // namespace vantorel
