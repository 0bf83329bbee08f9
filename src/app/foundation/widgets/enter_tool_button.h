#pragma once

#include <QToolButton>

namespace vantorel {

// An icon button of a bar: Enter and Return press it as Space does, and focus shows a ring.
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
