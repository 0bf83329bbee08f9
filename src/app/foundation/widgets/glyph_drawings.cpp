/*
 * Turns a glyph into a string of SVG elements. glyphSvgBody picks the shape in one switch: circles
 * and rectangles are raw literals, while path data goes through path, which inherits the
 * surrounding group's stroke, or filledPath, which fills and drops the stroke. joined merges
 * outlines into a single path so that inner ones can cut holes. The quoted "C" in a fill is a
 * placeholder that svgDocument in glyph_icon.cpp replaces by text search, so new shapes must spell
 * it exactly so, quotes included.
 */
#include "foundation/widgets/glyph_drawings.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Outlines shared by the outlined and filled forms of a glyph.
constexpr QStringView kShield = u"M12 2.5l7.5 3v5.5c0 4.8-3.2 8.9-7.5 10.5-4.3-1.6-7.5-5.7-7.5-10.5V5.5z";
// A closed ring of eight teeth around (12, 12), with roots 3.4 and tips 4.6 units from the centre,
// small enough to sit inside kShield.
constexpr QStringView kSmallGear =
    u"M15.19 10.82L16.54 11.24L16.54 12.76L15.19 13.18L15.09 13.42L15.74 14.67L14.67 15.74L13.42 15.09"
    u"L13.18 15.19L12.76 16.54L11.24 16.54L10.82 15.19L10.58 15.09L9.33 15.74L8.26 14.67L8.91 13.42"
    u"L8.81 13.18L7.46 12.76L7.46 11.24L8.81 10.82L8.91 10.58L8.26 9.33L9.33 8.26L10.58 8.91L10.82 8.81"
    u"L11.24 7.46L12.76 7.46L13.18 8.81L13.42 8.91L14.67 8.26L15.74 9.33L15.09 10.58Z";
// Eight teeth around (12, 12) again, with roots at radius 7 and tips at 9.5.
constexpr QStringView kLargeGear =
    u"M18.57 9.58L21.37 10.44L21.37 13.56L18.57 14.42L18.36 14.93L19.73 17.52L17.52 19.73L14.93 18.36"
    u"L14.42 18.57L13.56 21.37L10.44 21.37L9.58 18.57L9.07 18.36L6.48 19.73L4.27 17.52L5.64 14.93"
    u"L5.43 14.42L2.63 13.56L2.63 10.44L5.43 9.58L5.64 9.07L4.27 6.48L6.48 4.27L9.07 5.64L9.58 5.43"
    u"L10.44 2.63L13.56 2.63L14.42 5.43L14.93 5.64L17.52 4.27L19.73 6.48L18.36 9.07Z";
constexpr QStringView kHouseOutline = u"M4 10.5L12 4l8 6.5V20h-5.5v-5.5h-5V20H4z";
// Drawn larger than the outline because a filled path gets no stroke around it: its base is at y =
// 21, which is also where the outlined house ends, at 20 plus half of the 2-wide stroke.
constexpr QStringView kHouseFilled = u"M3.5 11L12 3.5l8.5 7.5V21h-6v-6h-5v6h-6z";
constexpr QStringView kMegaphone = u"M3 10a1 1 0 0 1 1-1h3l7-4v14l-7-4H4a1 1 0 0 1-1-1zM7 15l1.5 5H11l-1.5-5z";
constexpr QStringView kMegaphoneWaves = u"M17.5 12H21M17 7.5l2.8-2M17 16.5l2.8 2";
constexpr QStringView kPin = u"M8 3h8v2l-1.5 1.2V11l3 3v2h-11v-2l3-3V6.2L8 5z";
// The clapper is not included; each bell case adds it as a separate arc below the rim.
constexpr QStringView kBell = u"M6 17V11a6 6 0 0 1 12 0v6l1.5 1.5h-15z";
constexpr QStringView kTag = u"M4 7a2 2 0 0 1 2-2h10l5 7-5 7H6a2 2 0 0 1-2-2z";
constexpr QStringView kBellRays = u"M3.5 9a8 8 0 0 1 2.5-5M20.5 9a8 8 0 0 0-2.5-5";
// The end caps are centred on (7, 12) and (17, 12). The knobs of ToggleOff and ToggleOn use these
// same centres, so moving a cap means moving its knob.
constexpr QStringView kPill = u"M7 6.5h10a5.5 5.5 0 0 1 0 11H7a5.5 5.5 0 0 1 0-11z";
// Left open at the top, so no line crosses the medal. The ends at y = 14.6 meet a circle of radius
// 6 around (12, 9.5), the ring of WorkspacePremiumOutlined; the larger disc of WorkspacePremium
// covers them.
constexpr QStringView kRibbon = u"M8.8 14.6L7.5 21l4.5-2.2 4.5 2.2-1.3-6.4";

// Both arguments are pasted in unescaped, so d must hold bare path data and extra complete
// attributes. What extra sets, such as a stroke width, wins over the value inherited from the
// group.
QString path(QStringView d, QStringView extra = {})
{
    return u"<path d=\""_s + d.toString() + u"\" "_s + extra.toString() + u"/>"_s;
}

// Even-odd filling, so that a later subpath inside an earlier one cuts a hole.
QString filledPath(QStringView d)
{
    // The number of outlines around a point decides whether it is painted. In AdminPanelSettings
    // the centre lies inside shield, gear and hub, three, so it is painted; the gear around the
    // hub lies inside two, so it stays clear.
    return path(d, u"fill=\"C\" stroke=\"none\" fill-rule=\"evenodd\"");
}

// Plain concatenation works because each part starts with an absolute M. A part starting with a
// relative m would be placed from the previous outline instead of from the grid's origin.
QString joined(std::initializer_list<QStringView> parts)
{
    QString out;
    for (const QStringView part : parts)
        out += part;
    return out;
}
} // namespace

QString glyphSvgBody(Glyph glyph)
{
    // Without a default label, a compiler with switch warnings on can point out a glyph that was
    // added to the enum but has no drawing here.
    switch (glyph) {
    case Glyph::SpaceDashboardOutlined:
        return uR"(<rect x="4" y="4" width="7" height="16" rx="1"/><rect x="13" y="4" width="7" height="7" rx="1"/>
<rect x="13" y="13" width="7" height="7" rx="1"/>)"_s;
    case Glyph::SummarizeOutlined:
        // The text lines are 3.5 units apart, so a 1.6 stroke leaves 1.9 clear between them, where
        // the inherited width would leave 1.5.
        return path(u"M5 4a1 1 0 0 1 1-1h9l4 4v13a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1z") + path(u"M15 3v4h4")
            + path(u"M8 10.5h8M8 14h8M8 17.5h5", u"stroke-width=\"1.6\"");
    case Glyph::CompareArrows:
        return path(u"M3 8h15M14 4l4 4-4 4M21 16H6M10 12l-4 4 4 4");
    case Glyph::OnlinePrediction:
        return filledPath(u"M12 5.5a5 5 0 0 0-3 9V17h6v-2.5a5 5 0 0 0-3-9z") + path(u"M10 19.5h4")
            + path(u"M12 1.5v1.5M5 4.5l1.2 1.2M19 4.5l-1.2 1.2M2.5 10.5h2M19.5 10.5h2");
    case Glyph::TableChartOutlined:
        return uR"(<rect x="3" y="4" width="18" height="16" rx="2"/>)"_s + path(u"M3 9h18M9 9v11M15 9v11");
    case Glyph::QueryStats:
        return uR"(<circle cx="10" cy="10" r="7"/>)"_s + path(u"M15.5 15.5L21 21")
            + path(u"M6.5 12l2.5-3 2 2 2.5-3.5", u"stroke-width=\"1.6\"");
    case Glyph::Public:
        return uR"(<circle cx="12" cy="12" r="9"/>)"_s
            + path(u"M12 3c-2.8 2.5-4 5.5-4 9s1.2 6.5 4 9c2.8-2.5 4-5.5 4-9s-1.2-6.5-4-9zM3 12h18",
                   u"stroke-width=\"1.6\"");
    case Glyph::MonitorHeartOutlined:
        // The pulse rises 3.5, falls 7 and rises 3.5 again, so it returns to its baseline at y =
        // 11, the middle of the screen.
        return uR"(<rect x="2" y="4" width="20" height="14" rx="2"/>)"_s + path(u"M8 21h8")
            + path(u"M5 11h3l2-3.5 3.5 7 2-3.5H19");
    case Glyph::FactCheckOutlined:
        return uR"(<rect x="3" y="4" width="18" height="16" rx="2"/>)"_s
            + path(u"M6.5 10l1.5 1.5 3-3M6.5 15.5l1.5 1.5 3-3", u"stroke-width=\"1.8\"") + path(u"M13.5 10h4.5M13.5 15.5h4.5");
    case Glyph::TrackChanges:
        return uR"(<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="5"/>
<circle cx="12" cy="12" r="1.5" fill="C" stroke="none"/>)"_s + path(u"M12 12l7-7");
    case Glyph::HubOutlined:
        // The six outer circles sit every 60 degrees at 8.5 units from the centre, for example 12
        // + 8.5 * cos 30° = 19.36. The spokes run from the hub's edge at radius 3 to the circles'
        // near edges at about 6.5, so resizing either end means recomputing them.
        return uR"(<circle cx="12" cy="12" r="3"/>
<g stroke-width="1.8"><circle cx="12" cy="3.5" r="2"/><circle cx="19.36" cy="7.75" r="2"/>
<circle cx="19.36" cy="16.25" r="2"/><circle cx="12" cy="20.5" r="2"/><circle cx="4.64" cy="16.25" r="2"/>
<circle cx="4.64" cy="7.75" r="2"/></g>)"_s
            + path(u"M12 9V5.5M14.6 10.5l3-1.75M14.6 13.5l3 1.75M12 15v3.5M9.4 13.5l-3 1.75M9.4 10.5l-3-1.75",
                   u"stroke-width=\"1.8\"");
    case Glyph::CandlestickChart:
        // Each body is 4 wide and starts 2 units left of its wick, which centres it: 4 + 2 = 6 for
        // the first.
        return path(u"M6 4v15M12 2.5v14M18 7v14.5")
            + uR"(<g fill="C" stroke="none"><rect x="4" y="7" width="4" height="9" rx="0.5"/>
<rect x="10" y="4.5" width="4" height="9" rx="0.5"/><rect x="16" y="10" width="4" height="8" rx="0.5"/></g>)"_s;
    case Glyph::PersonOutline:
        return uR"(<circle cx="12" cy="8" r="4"/>)"_s + path(u"M4 20c0-3.5 3.6-6 8-6s8 2.5 8 6v1H4z");
    case Glyph::Person:
        return uR"(<circle cx="12" cy="8" r="4.5" fill="C" stroke="none"/>)"_s
            + filledPath(u"M3.5 21v-1c0-3.6 3.8-6.5 8.5-6.5s8.5 2.9 8.5 6.5v1z");
    case Glyph::RuleFolderOutlined:
        return path(u"M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z")
            + path(u"M7 13.5l1.8 1.8 3-3.3M14.5 11.5l4 4M18.5 11.5l-4 4", u"stroke-width=\"1.8\"");
    case Glyph::RadarOutlined:
        // Thin lines on half units, so they fill whole pixels at 1x and 2x.
        return uR"(<g stroke-width="1.5"><circle cx="12" cy="12" r="8.5"/><circle cx="12" cy="12" r="4.5"/></g>)"_s
            + path(u"M12 3.5v17M3.5 12h17", u"stroke-width=\"1\"") + path(u"M12 12l6-6", u"stroke-width=\"1.5\"");
    case Glyph::Radar:
        // The filled wedge is an eighth of the outer disc, from straight up to 45 degrees
        // clockwise. Its end point is 12 + 6.01 and 12 - 6.01, as 8.5 * 0.7071 = 6.01, and has to
        // change with the radius.
        return uR"(<g stroke-width="2.2"><circle cx="12" cy="12" r="8.5"/><circle cx="12" cy="12" r="4.5"/></g>
<circle cx="7.5" cy="15.5" r="1.6" fill="C" stroke="none"/>)"_s
            + filledPath(u"M12 12V3.5A8.5 8.5 0 0 1 18.01 5.99z");
    case Glyph::StackedLineChart:
        // The two lines have the same shape, 6 units apart, so they never cross.
        return path(u"M3 21h18") + path(u"M4 17l5-4 4 2 7-6M4 11l5-4 4 2 7-6");
    case Glyph::MultilineChart:
        return path(u"M3 3v18h18") + path(u"M6 16l4-6 4 3 6-8M6 8l4 5 4-2 6 5", u"stroke-width=\"1.8\"");
    case Glyph::AdminPanelSettingsOutlined:
        return path(kShield) + path(kSmallGear, u"stroke-width=\"1.5\"")
            + uR"(<circle cx="12" cy="12" r="1.4" stroke-width="1.2"/>)"_s;
    case Glyph::AdminPanelSettings:
        // Shield filled, the gear cut out of it, its hub filled again.
        return filledPath(joined({kShield, kSmallGear, u"M12 10.6a1.4 1.4 0 1 0 0 2.8a1.4 1.4 0 1 0 0-2.8z"}));
    case Glyph::InsightsOutlined:
        return path(u"M3 19l5-6 4 3 7-8") + path(u"M18 2.5v4M16 4.5h4M8 3.5v3M6.5 5h3", u"stroke-width=\"1.5\"");
    case Glyph::HomeOutlined:
        return path(kHouseOutline);
    case Glyph::Home:
        return filledPath(kHouseFilled);
    case Glyph::AnalyticsOutlined:
        return uR"(<rect x="3" y="3" width="18" height="18" rx="2"/>)"_s + path(u"M8 17v-4M12 17V7M16 17v-7");
    case Glyph::Analytics:
        // The bars lie inside the square and therefore show as holes. Each is 2 wide and centred
        // on x = 8, 12 or 16, matching the stroked bars of AnalyticsOutlined.
        return filledPath(u"M5 3h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z"
                          u"M7 12h2v5H7zM11 7h2v10h-2zM15 10h2v7h-2z");
    case Glyph::Search:
        // The handle starts 6.36 units from the lens centre, within the ring's stroke that spans 5
        // to 7, so no gap shows.
        return uR"(<circle cx="10" cy="10" r="6"/>)"_s + path(u"M14.5 14.5L20 20", u"stroke-width=\"2.5\"");
    case Glyph::Campaign:
        // The waves are stroked in the filled form too: straight lines enclose no area, and
        // filledPath would make them vanish.
        return filledPath(kMegaphone) + path(kMegaphoneWaves);
    case Glyph::CampaignOutlined:
        return path(kMegaphone) + path(kMegaphoneWaves);
    case Glyph::SupportAgentOutlined:
        // The headband ends at x = 5 and x = 19, the middles of the two ear pieces, and the
        // microphone arm starts at the bottom of the right one.
        return path(u"M5 13v-2a7 7 0 0 1 14 0v2") + uR"(<circle cx="12" cy="11" r="3" stroke-width="1.8"/>
<g stroke-width="1.5"><rect x="3.5" y="12" width="3" height="5" rx="1"/><rect x="17.5" y="12" width="3" height="5" rx="1"/></g>)"_s
            + path(u"M19 17c0 2-1.8 3-4.5 3H13", u"stroke-width=\"1.8\"");
    case Glyph::Settings:
        // The hole is made of two half arcs, from (12, 8.5) to (12, 15.5) and back, because SVG
        // omits an arc that ends where it begins.
        return filledPath(joined({kLargeGear, u"M12 8.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7z"}));
    case Glyph::Logout:
        return path(u"M13 4H6a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h7") + path(u"M10 12h10.5M17 8l4 4-4 4");
    case Glyph::KeyboardArrowUp:
        return path(u"M6 15l6-6 6 6", u"stroke-width=\"2.2\"");
    case Glyph::KeyboardArrowDown:
        return path(u"M6 9l6 6 6-6", u"stroke-width=\"2.2\"");
    case Glyph::VerticalAlignTop:
        return path(u"M4 4h16") + path(u"M12 20V9M7.5 13L12 8.5l4.5 4.5");
    case Glyph::PushPin:
        return filledPath(kPin) + path(u"M12 16v6");
    case Glyph::PushPinOutlined:
        return path(kPin, u"stroke-width=\"1.8\"") + path(u"M12 16v6");
    case Glyph::KeyboardDoubleArrowRight:
        return path(u"M6 6l6 6-6 6M12 6l6 6-6 6");
    case Glyph::KeyboardDoubleArrowLeft:
        return path(u"M18 6l-6 6 6 6M12 6l-6 6 6 6");
    case Glyph::Fullscreen:
        return path(u"M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5");
    case Glyph::Refresh:
        // The arc runs clockwise for 315 degrees from the right-hand side, and the arrowhead is
        // filled at its end, in the upper right.
        return path(u"M19.5 12A7.5 7.5 0 1 1 17.3 6.7") + filledPath(u"M20.5 3.5V9H15z");
    case Glyph::LabelOutlined:
        return path(kTag);
    case Glyph::LabelOffOutlined:
        return path(kTag) + path(u"M3.5 3.5l17 17");
    case Glyph::Schedule:
        return uR"(<circle cx="12" cy="12" r="9"/>)"_s + path(u"M12 7v5.5l3.5 2");
    case Glyph::LinkRounded:
        return path(u"M10 8H7a4 4 0 0 0 0 8h3M14 8h3a4 4 0 0 1 0 8h-3M8.5 12h7");
    case Glyph::Check:
        return path(u"M5 12.5l4.5 4.5L19 7.5", u"stroke-width=\"2.2\"");
    case Glyph::ArrowDropDownRounded:
        // Uses path rather than filledPath to keep a stroke on the filled triangle; its round
        // joins are what soften the corners.
        return path(u"M7.5 10h9L12 14.5z", u"fill=\"C\" stroke-width=\"1.5\"");
    case Glyph::Tune:
        return path(u"M3 6h10M17 6h4M15 3.5v5M3 12h4M9 9.5v5M11 12h10M3 18h8M13 15.5v5M15 18h6");
    case Glyph::Close:
        return path(u"M6 6l12 12M18 6L6 18");
    case Glyph::HelpOutline:
        return uR"(<circle cx="12" cy="12" r="9"/>)"_s + path(u"M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6")
               + uR"(<circle cx="12" cy="17" r="1" fill="C" stroke="none"/>)"_s;
    case Glyph::FullscreenExit:
        return path(u"M9 4v5H4M15 4v5h5M20 15h-5v5M4 15h5v5");
    case Glyph::ArrowBack:
        return path(u"M20 12H5M11 6l-6 6 6 6");
    case Glyph::Construction:
        // The crossbars end on the slanted sides. The left side runs from (10, 8) to (6, 20), so
        // at y = 12 it is at x = 8.67, drawn as 8.7.
        return path(u"M3 20h18M6 20l4-12h4l4 12M8.7 12h6.6M7.3 16h9.4");
    case Glyph::NotificationsNone:
        return path(kBell) + path(u"M10 20a2 2 0 0 0 4 0");
    case Glyph::NotificationsActive:
        return filledPath(kBell) + path(u"M10 20a2 2 0 0 0 4 0") + path(kBellRays);
    case Glyph::MoreHoriz:
        return uR"(<circle cx="6" cy="12" r="1.8" fill="C" stroke="none"/><circle cx="12" cy="12" r="1.8" fill="C" stroke="none"/><circle cx="18" cy="12" r="1.8" fill="C" stroke="none"/>)"_s;
    case Glyph::DnsOutlined:
        return uR"(<rect x="3" y="4" width="18" height="7" rx="1.5"/><rect x="3" y="13" width="18" height="7" rx="1.5"/>
<circle cx="7" cy="7.5" r="1.3" fill="C" stroke="none"/><circle cx="7" cy="16.5" r="1.3" fill="C" stroke="none"/>)"_s
            + path(u"M11 7.5h6M11 16.5h6", u"stroke-width=\"1.5\"");
    case Glyph::SystemUpdate:
        return uR"(<rect x="6" y="2" width="12" height="20" rx="2"/>)"_s + path(u"M12 7v8M8.75 11.75L12 15l3.25-3.25");
    case Glyph::History:
        // The ring is centred on (13, 12) and runs counter-clockwise from (5, 12), where the tip
        // of the arrowhead sits. The hands use x = 13 as well, not the grid's middle.
        return path(u"M5 12a8 8 0 1 0 2.34-5.66") + path(u"M2 9l3 3 3-3") + path(u"M13 8v4.5l3 2");
    case Glyph::LeaderboardOutlined:
        return path(u"M3 13h6v7H3zM9 5h6v15H9zM15 10h6v10h-6z");
    case Glyph::BarChart:
        // The strokes themselves are the bars: 3 wide, with round caps that reach 1.5 beyond each
        // end.
        return path(u"M6 20V10M12 20V4M18 20v-7", u"stroke-width=\"3\"");
    case Glyph::Inventory2Outlined:
        return uR"(<rect x="3" y="4" width="18" height="4.5" rx="1"/>)"_s
            + path(u"M4.5 8.5V19a1 1 0 0 0 1 1h13a1 1 0 0 0 1-1V8.5M10 12.5h4");
    case Glyph::SendOutlined:
        return path(u"M3 20.5L21.5 12 3 3.5 5.5 12zM5.5 12H12");
    case Glyph::Smartphone:
        return uR"(<rect x="6" y="2" width="12" height="20" rx="2"/>)"_s + path(u"M10.5 18.5h3");
    case Glyph::NotificationsActiveOutlined:
        return path(kBell) + path(u"M10 20a2 2 0 0 0 4 0") + path(kBellRays);
    case Glyph::Block:
        // The slash ends on the ring: 6.4 units both ways from the centre is a distance of 9.05,
        // against a radius of 9.
        return uR"(<circle cx="12" cy="12" r="9"/>)"_s + path(u"M5.6 5.6l12.8 12.8");
    case Glyph::VerifiedUser:
        return path(kShield) + path(u"M8.5 12l2.5 2.5 4.5-5");
    case Glyph::Telegram:
        return uR"(<circle cx="12" cy="12" r="9.5" stroke-width="1.6"/>)"_s
            + filledPath(u"M5.8 11.6L17.6 7l-2 10.2-3.6-2.7-1.9 1.8.2-2.9 5.2-4.7-6.6 4.1z");
    case Glyph::ShieldOutlined:
        return path(kShield);
    case Glyph::Shield:
        // With no stroke, this silhouette is one unit smaller all round than ShieldOutlined,
        // though both use the same outline.
        return filledPath(kShield);
    case Glyph::WorkspacePremium:
        return uR"(<circle cx="12" cy="9.5" r="6.5" fill="C" stroke="none"/>)"_s + path(kRibbon);
    case Glyph::WorkspacePremiumOutlined:
        return uR"(<circle cx="12" cy="9.5" r="6"/><circle cx="12" cy="9.5" r="2" fill="C" stroke="none"/>)"_s
            + path(kRibbon);
    case Glyph::PendingActions:
        // The board's outline breaks off at (19, 10) and (11, 21) to leave room for the clock in
        // the lower right corner, and between x = 9 and 15 at the top for the clip.
        return path(u"M15 4h3a1 1 0 0 1 1 1v5M9 4H6a1 1 0 0 0-1 1v15a1 1 0 0 0 1 1h5")
            + uR"(<rect x="9" y="2.5" width="6" height="3" rx="1" stroke-width="1.6"/>
<circle cx="17" cy="17" r="4.5" stroke-width="1.8"/>)"_s
            + path(u"M17 15v2.2l1.5 1", u"stroke-width=\"1.5\"");
    case Glyph::Security:
        // Fills two opposite quarters. They touch only at (12, 12), so even-odd filling cuts
        // nothing out of either.
        return path(kShield) + filledPath(u"M12 3.3l6.7 2.7V12H12zM12 12v8.7C8.4 19.2 5.7 15.7 5.3 12z");
    case Glyph::GppMaybe:
        return path(kShield) + path(u"M12 7.5v5.5")
            + uR"(<circle cx="12" cy="16.6" r="1.2" fill="C" stroke="none"/>)"_s;
    case Glyph::EventAvailable:
        return uR"(<rect x="3" y="5" width="18" height="16" rx="2"/>)"_s + path(u"M3 10h18M8 3v4M16 3v4")
            + path(u"M9 15.5l2 2 4-4", u"stroke-width=\"1.8\"");
    case Glyph::Devices:
        // The laptop's right edge stops at y = 8 and its base at x = 13, which keeps both clear of
        // the phone standing in front.
        return path(u"M3 16V5h16v3M1.5 19.5H13") + uR"(<rect x="16" y="9" width="6" height="11" rx="1"/>)"_s;
    case Glyph::RestartAlt:
        return path(u"M12 5a7.5 7.5 0 1 1-6.2 3.3") + filledPath(u"M12 1.8v6.4L8.6 5z");
    case Glyph::ToggleOn:
        return filledPath(joined({kPill, u"M17 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z"}));
    case Glyph::ToggleOff:
        return path(kPill) + uR"(<circle cx="7" cy="12" r="3"/>)"_s;
    case Glyph::FilterAltOff:
        return path(u"M4 5h16l-6 7.5V19l-4 1.5v-8z") + path(u"M3 3l18 18");
    case Glyph::ChevronLeft:
        return path(u"M15 6l-6 6 6 6", u"stroke-width=\"2.2\"");
    case Glyph::ChevronRight:
        return path(u"M9 6l6 6-6 6", u"stroke-width=\"2.2\"");
    case Glyph::ListAlt:
        return uR"(<rect x="3.5" y="4" width="17" height="16" rx="2"/>)"_s + path(u"M11 8.5h6M11 12h6M11 15.5h6")
               + uR"(<circle cx="7.5" cy="8.5" r="1" fill="C" stroke="none"/><circle cx="7.5" cy="12" r="1" fill="C" stroke="none"/><circle cx="7.5" cy="15.5" r="1" fill="C" stroke="none"/>)"_s;
    case Glyph::TrendingUp:
        return path(u"M3 17l6-6 4 4 8-8M15 7h6v6");
    case Glyph::TrendingDown:
        // TrendingUp mirrored about y = 12, each height h becoming 24 - h, so a change to one
        // belongs in both.
        return path(u"M3 7l6 6 4-4 8 8M15 17h6v-6");
    case Glyph::CalendarToday:
        return uR"(<rect x="3.5" y="5" width="17" height="15" rx="2"/>)"_s + path(u"M3.5 10h17M8 3v4M16 3v4");
    case Glyph::WarningAmber:
        return path(u"M12 3.5L2.5 20h19zM12 10v4.5") + uR"(<circle cx="12" cy="17.2" r="1" fill="C" stroke="none"/>)"_s;
    case Glyph::AddChart:
        return path(u"M4 20V4M4 20h16M8 16v-4M12 16V9M16 16v-2M17 3v6M14 6h6");
    case Glyph::CheckCircleOutline:
        return uR"(<circle cx="12" cy="12" r="9"/>)"_s + path(u"M8 12.3l2.8 2.8L16.3 9.5");
    }
    // Reached only by values outside the enum; glyphIcon turns the empty string into a null icon.
    return {};
}

} // namespace vantorel
