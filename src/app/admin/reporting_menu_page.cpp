/*
 * Builds a page with a titled frame and a single entry; clicking it pushes a new UserDevicesScreen
 * onto the current navigator. The texts are picked once, in the constructor, in the language
 * current at that time.
 */
#include "admin/reporting_menu_page.h"

#include <QVBoxLayout>

#include "admin/admin_menu_entry.h"
#include "admin/macd_settings_menu_page.h"
#include "admin/user_devices_screen.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ReportingMenuPage::ReportingMenuPage(AppServices &services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"reporting_menu_page"_s);
    const AppLocalizations &language = AppLocalizations::current();
    auto *frame = new ScreenFrame(this);
    frame->setTitle(language.pick(u"Reporting", u"Laporan", u"报表", u"報表"));
    const QString devicesTitle = language.pick(u"User Devices", u"Peranti Pengguna", u"用户设备", u"使用者裝置");
    auto *devices = new AdminMenuEntry(glyphIcon(Glyph::Smartphone, appliedTheme().onSurfaceVariant), devicesTitle,
                                       {}, this);
    devices->setObjectName(u"reporting-user-devices"_s);
    // The services are captured by reference and used at the click, long after the constructor has
    // returned, so they must outlive this page. With no current navigator the screen is not even
    // created.
    connect(devices, &QAbstractButton::clicked, this, [&services] {
        if (Navigator *navigator = Navigator::current())
            navigator->push(new UserDevicesScreen(services));
    });
    frame->body()->addWidget(devices);
}

ReportingMenuPage::~ReportingMenuPage() = default;

} // namespace vantorel
