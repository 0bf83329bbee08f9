#pragma once

class QWidget;

namespace vantorel {

// The ring a row or cell that takes the keyboard draws round itself while it has the focus: two
// pixels of the theme's primary colour, rounded. Call at the end of its paintEvent.
void paintFocusRing(QWidget *widget, int radius = 8);

} // namespace vantorel
