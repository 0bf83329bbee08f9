#include "admin/systems_menu_page.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SystemsMenuPage::SystemsMenuPage(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"systems_menu_page"_s);
    auto *frame = new ScreenFrame(this);
    frame->setTitle(AppLocalizations::current().pick(u"Systems", u"Sistem", u"系统", u"系統"));
}

SystemsMenuPage::~SystemsMenuPage() = default;

} // namespace vantorel
