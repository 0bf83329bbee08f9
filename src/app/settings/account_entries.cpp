/*
 * Fills a column with buttons that lead to the account screens. Each button gets a function that
 * makes its screen, and a click runs it and pushes the result on the current navigator. The texts
 * are read once, while the buttons are built.
 */
#include "settings/account_entries.h"

#include <functional>

#include <QPushButton>
#include <QVBoxLayout>

#include "account/profile/active_devices_screen.h"
#include "account/profile/active_devices_texts.h"
#include "account/profile/authenticator_app_screen.h"
#include "account/profile/profile_menu.h"
#include "account/profile/profile_texts.h"
#include "account/telegram/telegram_texts.h"
#include "account/telegram/telegram_trend_info_screen.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QWidget *makeEntryButton(const QString &key, const QString &label, const QString &hint, QWidget *parent)
{
    // The hint becomes a second line of the button's text; without one, no empty line is left.
    auto *entry = new QPushButton(hint.isEmpty() ? label : label + u"\n"_s + hint, parent);
    entry->setObjectName(key);
    entry->setToolTip(hint);
    // The accessible name is the label alone, without the hint and the line break.
    entry->setAccessibleName(label);
    entry->setMinimumWidth(280);
    entry->setStyleSheet(u"text-align: left; padding: 10px 14px;"_s);
    return entry;
}

void addAccountEntries(AppServices &services, const QString &keyPrefix, QVBoxLayout *column, QWidget *owner)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const auto add = [&](const QString &name, const QString &label, const QString &hint,
                         std::function<QWidget *()> makeScreen) {
        // The cast holds because makeEntryButton() creates a QPushButton; it must change if that
        // does.
        auto *entry = static_cast<QPushButton *>(makeEntryButton(keyPrefix + name, label, hint, owner));
        // The factory is moved into the connection, as `add` ends with this function. A new screen
        // is made per click, and none without a navigator.
        QObject::connect(entry, &QPushButton::clicked, owner, [makeScreen = std::move(makeScreen)] {
            if (Navigator *navigator = Navigator::current())
                navigator->push(makeScreen());
        });
        column->addWidget(entry);
    };
    // The factories keep a reference to services, which must outlive the buttons.
    add(u"profiles"_s, l10n.pick(u"Profiles", u"Profil", u"个人资料", u"個人資料"), QString(),
        [&services] { return new ProfileMenu(services); });
    add(u"authenticator"_s, profileText::authenticatorApp(l10n), QString(),
        [&services] { return new AuthenticatorAppScreen(services); });
    add(u"active_devices"_s, activeDevicesText::title(l10n), QString(),
        [&services] { return new ActiveDevicesScreen(services); });
    add(u"telegram"_s, telegramText::screenTitle(l10n), telegramText::entrySubtitle(l10n),
        [&services] { return new TelegramTrendInfoScreen(services); });
}

} // namespace vantorel
