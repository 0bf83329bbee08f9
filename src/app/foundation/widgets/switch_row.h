#pragma once

#include <QAbstractButton>

#include "foundation/widgets/glyph.h"

namespace vantorel {

// A settings row that switches one thing on or off: an icon, the title and a switch at the
// trailing side. The whole row takes the click; Space and Enter toggle it; a disabled row is
// greyed and cannot be switched. A user's toggle comes as clicked(bool).
class SwitchRow final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitchRow)
public:
    SwitchRow(Glyph icon, const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Glyph m_icon;
};

} // namespace vantorel
