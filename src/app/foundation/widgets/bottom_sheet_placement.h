#pragma once

class QDialog;
class QScrollArea;

namespace vantorel {

// Keeps a sheet at the bottom of its window: as wide as the window up to 560, as tall as its
// content up to 85 % of the window, the scroll area's body scrolling beyond that. The placement
// belongs to the sheet.
void placeAtWindowBottom(QDialog *sheet, QScrollArea *scroll);

} // namespace vantorel
