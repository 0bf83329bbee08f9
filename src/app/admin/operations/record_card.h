#pragma once

#include <functional>

#include <QFrame>
#include <QIcon>
#include <QList>

class QLabel;
class QToolButton;

namespace vantorel {

// One item of a record card's Actions menu.
struct RecordAction
{
    QString text;
    QString key; // the menu action's objectName
    std::function<void()> run;
};

// One record of an administrator's list: a leading icon, the title, a subtitle of one or more
// lines (plain text) and a trailing Actions menu.
class RecordCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordCard)
public:
    RecordCard(const QString &key, const QIcon &icon, const QString &title, const QString &subtitle,
               QList<RecordAction> actions, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QToolButton *menuButton() const { return m_menu; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_menu = nullptr;
};

} // namespace vantorel
