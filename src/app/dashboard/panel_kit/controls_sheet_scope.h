#pragma once

class QWidget;

namespace vantorel {

// Marks the content of the live controls sheet; a quick-pick selector inside it knows it is
// drawn in the sheet rather than in the panel's own bar.
void markControlsSheetScope(QWidget *content);
bool isInsideControlsSheetScope(const QWidget *widget);

} // namespace vantorel
