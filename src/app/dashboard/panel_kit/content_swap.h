#pragma once

#include <QPointer>

class QBoxLayout;
class QWidget;

namespace vantorel {

// Puts the rebuilt controls where the old ones stood. When the focus was inside the old ones it
// moves to the control of the same key in the new ones, so that a rebuild after a choice does
// not throw the keyboard out. The old ones go later: their signal may be what caused this.
void swapContent(QBoxLayout *layout, QPointer<QWidget> &current, QWidget *next);

} // namespace vantorel
