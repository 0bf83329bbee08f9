#include "panels/macd/macd_profile_settings_screen.h"

#include <QVBoxLayout>

#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MacdProfileSettingsScreen::MacdProfileSettingsScreen(QWidget *parent)
    : QWidget(parent)
    , m_titleBar(new ScreenTitleBar(this, this))
{
    setObjectName(u"macd_profile_settings_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleBar);
    layout->addStretch(1);
    m_titleBar->setTitle(AppLocalizations::current().pick(u"MACD Profile Settings", u"Tetapan Profil MACD",
                                                          u"MACD 配置设置", u"MACD 設定檔設定"));
}

MacdProfileSettingsScreen::~MacdProfileSettingsScreen() = default;

} // namespace vantorel
