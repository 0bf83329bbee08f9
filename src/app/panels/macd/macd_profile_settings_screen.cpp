#include "panels/macd/macd_profile_settings_screen.h"

#include "foundation/widgets/coming_screen.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MacdProfileSettingsScreen::MacdProfileSettingsScreen(QWidget *parent)
    : QWidget(parent)
{
    // The profiles come with the MACD panels; until then the page says so.
    comingScreen(AppLocalizations::current().pick(u"MACD Profile Settings", u"Tetapan Profil MACD", u"MACD 配置设置",
                                                  u"MACD 設定檔設定"),
                 u"macd_profile_settings_screen"_s, this);
    m_frame = findChild<ScreenFrame *>();
}

MacdProfileSettingsScreen::~MacdProfileSettingsScreen() = default;

} // namespace vantorel
