#pragma once

#include <functional>

#include <QFrame>
#include <QList>

#include "foundation/widgets/glyph.h"

class QLabel;
class QToolButton;

namespace vantorel {

// The title bar of a pushed screen: a back arrow that closes the screen and its title.
class ScreenTitleBar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenTitleBar)
public:
    // The back arrow removes `screen` from the navigator.
    ScreenTitleBar(QWidget *screen, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Runs instead of removing the screen; an empty action restores the removal.
    void setBackAction(std::function<void()> action);
    QToolButton *backButton() const { return m_back; }
    // A refresh icon button (tooltip "Refresh") at the end of the bar.
    QToolButton *addRefreshButton(const QString &key, std::function<void()> refresh);
    // An icon button at the end of the bar, drawn in the text colour; its tooltip is the caller's.
    QToolButton *addActionButton(const QString &key, Glyph glyph, std::function<void()> action);
    QString title() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshBackButton();

    std::function<void()> m_backAction;
    QList<std::pair<QToolButton *, Glyph>> m_actions;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
};

} // namespace vantorel
