/*
 * Builds a bold heading at 1.2 times the label's own size.
 */
#include "foundation/widgets/dialog_title.h"

#include <QLabel>

namespace vantorel {

QLabel *dialogTitleLabel(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    // Markup characters in the title are shown as typed.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    return title;
}

} // namespace vantorel
