/*
 * Builds a legend entry by giving the shared dot-and-label row a fixed size.
 */
#include "panels/scanner/legend_dot_row.h"

#include "panels/evidence/evidence_widgets.h"

namespace vantorel {

QWidget *legendDotRow(const QColor &color, const QString &label, QWidget *parent)
{
    return dotLabelRow(color, label, 9, true, parent);
}

} // namespace vantorel
