#pragma once

#include <QToolButton>

namespace vantorel {

// A tool button that Enter and Return press as Space does, for keyboard users of icon bars.
class EnterToolButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnterToolButton)
public:
    explicit EnterToolButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vantorel
