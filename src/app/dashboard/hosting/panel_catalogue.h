#pragma once

#include <QString>

namespace vantorel {

// One panel the dashboard hosts: the id it goes by in full screen (also its title and icon),
// the section and view that show it, and its guide.
struct PanelEntry
{
    QString panelSection;
    QString section;
    QString view; // empty for a section without tabs
    QString guideId; // empty when it has no guide
};

// Null for an id that is not a hosted panel or card.
const PanelEntry *panelEntryOf(const QString &panelSection);
// The panel a section shows in the given view.
const PanelEntry *panelEntryFor(const QString &section, const QString &view);
// The guide a panel's card or guide button opens; empty when none.
QString guideIdOf(const QString &panelSection);
// The least height of a panel's frame at a window width, for the panels in a framed or workspace
// card; 0 for any other.
int panelMinimumHeight(const QString &panelSection, int windowWidth);

} // namespace vantorel
