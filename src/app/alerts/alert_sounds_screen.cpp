#include "alerts/alert_sounds_screen.h"

#include <QVBoxLayout>

#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AlertSoundsScreen::AlertSoundsScreen(QWidget *parent)
    : QWidget(parent)
    , m_titleBar(new ScreenTitleBar(this, this))
{
    setObjectName(u"alert_sounds_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleBar);
    layout->addStretch(1);
    m_titleBar->setTitle(AppLocalizations::current().pick(u"Alert Sounds", u"Bunyi Amaran", u"提醒声音", u"提醒聲音"));
}

AlertSoundsScreen::~AlertSoundsScreen() = default;

} // namespace vantorel
