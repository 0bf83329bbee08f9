#include "settings/settings_screen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"
#include "settings/account_entries.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SettingsScreen::SettingsScreen(AppServices &services, QList<SettingsEntry> extra, QWidget *parent)
    : QWidget(parent)
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"settings_screen"_s);
    m_frame->setTitle(AppLocalizations::current().pick(u"Settings", u"Tetapan", u"设置", u"設定"));
    for (const SettingsEntry &entry : extra) {
        auto *button = static_cast<QPushButton *>(makeEntryButton(entry.key, entry.label(), QString(), this));
        m_frame->body()->addWidget(button);
        connect(button, &QPushButton::clicked, this, [open = entry.open] {
            if (open)
                open();
        });
    }
    addAccountEntries(services, u"settings_"_s, m_frame->body(), this);
}

SettingsScreen::~SettingsScreen() = default;

} // namespace vantorel
