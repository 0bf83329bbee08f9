/*
 * Joins the drawing tools to the price pane and feeds them from the chart's state. The tools are
 * built once, while the body is built, and only if the state has a drawing controller; without one
 * the plot stands alone and later syncs do nothing. After that, each price pane sync passes the
 * current frame on to the drawing layer. When a symbol's drawings have been loaded, the sync
 * service is told first and the pane is then synced again.
 */
#include "chart/my_chart_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "chart/base/chart_pane_widget.h"
#include "chart/chart_drawings_follower.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/chart_drawings_ui.h"
#include "chart/drawings/drawing_sync_service.h"
#include "chart/drawings/drawing_tools_panel.h"
#include "foundation/app_services.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The pair the position boxes' profit and loss sides are picked from.
const QColor kPositionGreen(22, 199, 132);
const QColor kPositionRed(234, 57, 67);

// A missing series becomes an empty list, so the drawing layer never has to deal with a null
// buffer.
QList<double> listOf(const SeriesBuffer &series)
{
    return series ? QList<double>(series->begin(), series->end()) : QList<double>();
}

} // namespace

void MyChartScreen::buildDrawingTools(QHBoxLayout *headerRow, QVBoxLayout *priceLayout)
{
    // Returning here leaves m_drawingsUi and m_drawingSync null, which is why the methods below
    // test them before use.
    ChartDrawingController *controller = m_state->drawingController();
    if (!controller) {
        priceLayout->addWidget(m_paneWidget, 1);
        return;
    }
    // Built before the chart's own pointer handler, so the layer is the router's first listener.
    m_drawingsUi = std::make_unique<ChartDrawingsUi>(
        *controller, *m_pane, *m_paneWidget,
        ChartDrawingsUi::Hooks{
            .gestureActiveChanged = [this](bool active) { m_state->setDrawingGestureActive(active); },
            .controllerChanged =
                [this, controller] {
                    const DrawingTool tool = controller->activeTool();
                    m_state->setActiveDrawingTool(drawingToolName(tool));
                    // The crosshair survives a controller change only with the Cross tool and no
                    // drawing gesture under way. Picking another tool, or starting a gesture,
                    // clears its position and its line.
                    if (tool != DrawingTool::Cross || controller->drawingGestureActive())
                        m_state->setCrosshair(std::nullopt, std::nullopt);
                },
        });
    // The token and the visibility are asked for through callbacks, so a sign-in or a hidden
    // screen counts without rebuilding the service. Signed out, the token is an empty string.
    m_drawingSync = std::make_unique<ChartDrawingSync>(
        *controller, ApiClient(),
        ChartDrawingSync::Hooks{.token = [this] { return m_services.session.token().value_or(QString()); },
                                .shown = [this] { return isVisible(); }});
    headerRow->insertWidget(1, m_drawingsUi->compactButton());
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_drawingsUi->strip());
    row->addWidget(m_paneWidget, 1);
    priceLayout->addLayout(row, 1);
}

void MyChartScreen::syncDrawingTools(const PricePaneFrame &frame)
{
    if (!m_drawingsUi)
        return;
    const ChartDrawingsFollower *follower = m_state->drawingsFollower();
    const MarketColors colours = marketColorsOf(this);
    ChartDrawingsUi::Frame in;
    in.candles = m_state->candles().sharedColumns();
    in.highs = listOf(frame.high);
    in.lows = listOf(frame.low);
    // Without a follower the layer stays hidden.
    in.shown = follower && follower->drawingLayerShown();
    in.wide = frame.wide;
    in.screen = frame.screen;
    in.textScale = frame.textScale;
    in.userTimeZone = m_services.session.timezone();
    in.rising = colours.risingColor(kPositionGreen, kPositionRed);
    in.falling = colours.fallingColor(kPositionGreen, kPositionRed);
    m_drawingsUi->sync(in);
}

void MyChartScreen::onDrawingsLoaded()
{
    const ChartDrawingsFollower *follower = m_state->drawingsFollower();
    if (m_drawingSync && follower && follower->drawingsSymbol())
        m_drawingSync->drawingsLoaded(*follower->drawingsSymbol());
    // The layer shows once the controller holds the chart's drawings.
    syncPricePane();
}

} // namespace vantorel
