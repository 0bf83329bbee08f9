#include "settings/my_coins_screen.h"

#include <QVBoxLayout>

#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MyCoinsScreen::MyCoinsScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"my_coins_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(AppLocalizations::current().pick(u"My Coins", u"Syiling Saya", u"我的币种", u"我的幣種"));
    layout->addWidget(titleBar);
    layout->addStretch(1);
}

MyCoinsScreen::~MyCoinsScreen() = default;

} // namespace vantorel
