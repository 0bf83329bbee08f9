/*
 * Builds a small menu page with two entries that open further screens, plus a helper that returns
 * a placeholder page. One entry goes through a named screen route, the other creates its screen
 * and pushes it on the current navigator. The page has no state of its own; its texts and icon
 * colours are read once, in the constructor.
 */
#include "admin/macd_settings_menu_page.h"

#include <QVBoxLayout>

#include "admin/admin_menu_entry.h"
#include "admin/registry/macd_presets_screen.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/coming_screen.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QWidget *adminPlaceholderPage(const QString &title, const QString &key)
{
    return comingScreen(title, key);
}

MacdSettingsMenuPage::MacdSettingsMenuPage(AppServices &services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"macd_settings_menu_page"_s);
    const AppLocalizations &language = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    auto *frame = new ScreenFrame(this);
    frame->setTitle(language.pick(u"MACD Settings", u"Tetapan MACD", u"MACD 设置", u"MACD 設定"));
    auto *controls = new AdminMenuEntry(glyphIcon(Glyph::NotificationsActiveOutlined, theme.onSurfaceVariant),
                                        language.pick(u"Alert Controls", u"Kawalan Amaran", u"提醒控制", u"提醒控制"),
                                        {}, this);
    controls->setObjectName(u"macd-settings-alert-controls"_s);
    // The lambda holds a reference to the services, so they must outlive this page. The route is
    // opened by name, so this file needs no include for the screen behind it.
    connect(controls, &QAbstractButton::clicked, this, [&services] { pushScreenRoute(kAlertControlsRoute, services); });
    frame->body()->addWidget(controls);
    const QString presetsTitle = language.pick(u"Profile Presets", u"Pratetap Profil", u"配置预设", u"設定預設");
    auto *presets = new AdminMenuEntry(glyphIcon(Glyph::Tune, theme.onSurfaceVariant), presetsTitle, {}, this);
    presets->setObjectName(u"macd-settings-profile-presets"_s);
    connect(presets, &QAbstractButton::clicked, this, [&services] {
        // Without a current navigator the click does nothing. The screen is created inside the
        // check, so none is left without a place to go.
        if (Navigator *navigator = Navigator::current())
            navigator->push(new MacdPresetsScreen(services));
    });
    frame->body()->addWidget(presets);
}

MacdSettingsMenuPage::~MacdSettingsMenuPage() = default;

} // namespace vantorel
