#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace vantorel {

// One entry of the settings hub: an optional leading mark, the title with an optional subtitle
// under it, and a trailing control or mark. A row that opens something is clicked with the
// mouse, Enter or Space while it is enabled.
class SettingsHubRow final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsHubRow)
public:
    SettingsHubRow(const QString &key, const QString &title, QWidget *parent = nullptr);

    void setLeading(QWidget *leading);
    void setSubtitle(const QString &subtitle);
    // Under the title in place of a text subtitle (the colour sample).
    void setSubtitleWidget(QWidget *subtitle);
    // Replaces the trailing control or mark (the previous one is deleted).
    void setTrailing(QWidget *trailing);
    void setTitleColor(const QColor &color);
    void setClickable(bool clickable);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *trailing() const { return m_trailing; }
    // What a tap does; nothing while the row is disabled or not clickable.
    void click();

    // A trailing chevron and an open-link mark.
    static QLabel *chevron(QWidget *parent);
    static QLabel *openLinkMark(QWidget *parent);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row = nullptr;
    QWidget *m_text = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_leading = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_clickable = false;
};

} // namespace vantorel
