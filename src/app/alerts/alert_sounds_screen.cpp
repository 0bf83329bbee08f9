#include "alerts/alert_sounds_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AlertSoundsScreen::AlertSoundsScreen(QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"alert_sounds_screen"_s);
    m_frame->setTitle(AppLocalizations::current().pick(u"Alert Sounds", u"Bunyi Amaran", u"提醒声音", u"提醒聲音"));
}

AlertSoundsScreen::~AlertSoundsScreen() = default;

} // namespace vantorel
