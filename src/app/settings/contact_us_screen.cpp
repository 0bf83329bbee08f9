#include "settings/contact_us_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ContactUsScreen::ContactUsScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"contact_us_screen"_s);
    m_frame->setTitle(AppLocalizations::current().pick(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們"));
}

ContactUsScreen::~ContactUsScreen() = default;

} // namespace vantorel
