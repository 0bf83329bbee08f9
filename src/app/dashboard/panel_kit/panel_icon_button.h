#pragma once

#include <functional>

#include <QToolButton>

#include "foundation/widgets/glyph.h"

namespace vantorel {

// A panel header's icon button: the glyph in the theme's icon colour, a tooltip in the current
// language (read again by retranslate()), Enter presses it, and focus shows a ring.
class PanelIconButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelIconButton)
public:
    PanelIconButton(const QString &key, Glyph glyph, std::function<QString()> tooltip, QWidget *parent = nullptr,
                    int iconSize = 18, int boxSize = 32);

    void retranslate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void repaintIcon();

    Glyph m_glyph;
    std::function<QString()> m_tooltip;
};

} // namespace vantorel
