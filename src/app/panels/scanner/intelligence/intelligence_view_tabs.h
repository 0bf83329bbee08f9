#pragma once

#include <QList>
#include <QString>

#include "foundation/widgets/glyph.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

struct IntelligenceViewTab
{
    IntelligenceView view;
    QString label;
    Glyph icon;
};

// The tabs in their order (Summary first); Breakout Lifecycle, last, only for staff.
QList<IntelligenceViewTab> intelligenceViewTabs(bool staff);
// A view's title, the words of its tab.
QString intelligenceViewTitle(IntelligenceView view);

} // namespace vantorel
