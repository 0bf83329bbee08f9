#include "panels/trends/place_trade_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PlaceTradeScreen::PlaceTradeScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"place_trade_screen"_s);
    auto *frame = new ScreenFrame(this);
    frame->setTitle(AppLocalizations::current().pick(u"Trading", u"Dagangan", u"交易", u"交易"));
}

PlaceTradeScreen::~PlaceTradeScreen() = default;

} // namespace vantorel
