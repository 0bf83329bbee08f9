#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace vantorel {

// One entry of an administration menu: a leading icon, the title, an optional subtitle and a
// trailing chevron. The whole row takes the click; Enter and Space open it too.
class AdminMenuEntry final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminMenuEntry)
public:
    AdminMenuEntry(const QIcon &icon, const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_subtitle;
};

} // namespace vantorel
