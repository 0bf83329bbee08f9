#include "settings/my_coins_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MyCoinsScreen::MyCoinsScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"my_coins_screen"_s);
    m_frame->setTitle(AppLocalizations::current().pick(u"My Coins", u"Syiling Saya", u"我的币种", u"我的幣種"));
}

MyCoinsScreen::~MyCoinsScreen() = default;

} // namespace vantorel
