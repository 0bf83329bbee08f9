#include "panels/macd/macd_profile_settings_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MacdProfileSettingsScreen::MacdProfileSettingsScreen(QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"macd_profile_settings_screen"_s);
    m_frame->setTitle(AppLocalizations::current().pick(u"MACD Profile Settings", u"Tetapan Profil MACD", u"MACD 配置设置", u"MACD 設定檔設定"));
}

MacdProfileSettingsScreen::~MacdProfileSettingsScreen() = default;

} // namespace vantorel
