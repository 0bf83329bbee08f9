#include "panels/trends/place_trade_screen.h"

#include "foundation/widgets/coming_screen.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PlaceTradeScreen::PlaceTradeScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    // Placing trades comes with the trades panels; until then the page says so.
    comingScreen(AppLocalizations::current().pick(u"Trading", u"Dagangan", u"交易", u"交易"), u"place_trade_screen"_s, this);
}

PlaceTradeScreen::~PlaceTradeScreen() = default;

} // namespace vantorel
