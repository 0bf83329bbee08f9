#include "settings/contact_us_screen.h"

#include <QVBoxLayout>

#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ContactUsScreen::ContactUsScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"contact_us_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleBar = new ScreenTitleBar(this, this);
    titleBar->setTitle(AppLocalizations::current().pick(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們"));
    layout->addWidget(titleBar);
    layout->addStretch(1);
}

ContactUsScreen::~ContactUsScreen() = default;

} // namespace vantorel
