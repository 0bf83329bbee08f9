#include "chart/my_chart_screen_state.h"

#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {
// Per device, not per user: one dismissal hides the tour for everyone on this machine.
const QString kTourSeenKey = u"price_chart_tour_seen"_s;
} // namespace

void MyChartScreenState::checkTourFlag()
{
    if (m_inputs.publicLive || !isSignedIn() || !m_inputs.deviceStore)
        return;
    if (m_inputs.deviceStore->getBool(kTourSeenKey).value_or(false) || !m_attached)
        return;
    m_tourVisible = true;
    redraw();
}

void MyChartScreenState::dismissTour()
{
    m_tourVisible = false;
    redraw();
    // A write that fails shows the tour again on the next start, no more.
    if (m_inputs.deviceStore && !m_inputs.deviceStore->setBool(kTourSeenKey, true))
        qWarning().noquote() << "Do Vuvov tour flag not saved";
}

} // namespace vantorel
