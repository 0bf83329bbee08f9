#pragma once

#include <QFrame>
#include <QIcon>

class QLabel;

namespace vantorel {

// A settings list entry: a leading icon, the title with an optional subtitle under it and an
// optional trailing control. A clickable entry answers the mouse, Enter and Space; a disabled
// one is greyed and answers nothing.
class AlertSettingsEntry final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSettingsEntry)
public:
    AlertSettingsEntry(const QString &key, QWidget *parent = nullptr);

    void setIcon(const QIcon &icon);
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setTrailing(QWidget *trailing);
    void setClickable(bool clickable);

    QString title() const;
    QString subtitle() const;
    QWidget *trailing() const { return m_trailing; }
    void click();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_clickable = false;
};

} // namespace vantorel
