#pragma once

#include <memory>

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "auth_fixture.h"
#include "settings/add_coin_controller.h"
#include "settings/add_coin_dialog.h"
#include "settings/my_coins_controller.h"
#include "settings/my_coins_screen.h"
#include "standin_process.h"

namespace vantorel::test {

// A stand-in, the application's services signed in as one account, and its My Coins screen
// pushed on the root navigator with the coin check aimed at the stand-in's exchange.
struct MyCoinsFixture
{
    static inline const QString kUser = QStringLiteral("setup@vantorel.local");

    // Declared before app, so the server is still running while the services that talk to it are
    // destroyed.
    StandinProcess standin;
    std::unique_ptr<AuthFixture> app;
    QPointer<MyCoinsScreen> screen;

    bool start(int vipLevel)
    {
        // On failure app stays null, so a test must stop there. The level is set before the
        // sign-in, so the account already has it when the session begins.
        if (!standin.start())
            return false;
        app = std::make_unique<AuthFixture>(standin.backendUrl());
        setLevel(vipLevel);
        app->signInAs(standin, kUser);
        return true;
    }

    void setLevel(int vipLevel)
    {
        standin.control("POST", QStringLiteral("/control/users/") + kUser, {{QStringLiteral("is_vip"), vipLevel}});
    }

    void setCoins(const QStringList &symbols)
    {
        standin.control("POST", QStringLiteral("/control/coins"),
                        {{QStringLiteral("email"), kUser}, {QStringLiteral("symbols"), QJsonArray::fromStringList(symbols)}});
    }

    // "C001", "C002", ...: symbols only the control listener lets in, enough to fill pages.
    static QStringList manyCoins(int count)
    {
        QStringList symbols;
        for (int i = 1; i <= count; ++i)
            symbols.append(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
        return symbols;
    }

    void setFilling(bool filling)
    {
        standin.control("POST", QStringLiteral("/control/coins/history-filling"),
                        {{QStringLiteral("email"), kUser}, {QStringLiteral("filling"), filling}});
    }

    MyCoinsScreen *show()
    {
        screen = new MyCoinsScreen(app->services);
        // Set before the screen is pushed, so a coin check cannot go to the default exchange
        // address first. The 1500 ms timeout keeps tests of an unanswered check short.
        screen->addCoinController().setExchangeTarget(
            {.futuresBase = standin.futuresRestUrl(), .timeout = std::chrono::milliseconds(1500)});
        app->navigator().push(screen.data());
        return screen.data();
    }

    MyCoinsController &list() const { return screen->controller(); }

    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen && !screen->controller().isLoading(); }, 15000);
    }

    template <typename T>
    T *find(const QString &key) const
    {
        return screen->findChild<T *>(key);
    }

    // The Add Coin dialog once it is shown.
    AddCoinDialog *openAddCoin() const
    {
        screen->openAddCoinDialog();
        AddCoinDialog *dialog = nullptr;
        // Searches again on each poll, from the root's window and not the screen, because the
        // dialog may appear later. Existing is not enough: it must be visible, or the result is
        // null after 15 seconds.
        const bool shown = QTest::qWaitFor([&] {
            dialog = app->root->window()->findChild<AddCoinDialog *>(QStringLiteral("add_coin_dialog"));
            return dialog && dialog->isVisible();
        }, 15000);
        return shown ? dialog : nullptr;
    }

    static void type(AddCoinDialog *dialog, const QString &text)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("add_coin_symbol_field"));
        // Sends one key event per character, so the field reacts as it does to real typing.
        QTest::keyClicks(field, text);
    }

    QStringList shownSymbols() const
    {
        QStringList symbols;
        for (const CoinRow &coin : screen->controller().coins())
            symbols.append(coin.symbol);
        return symbols;
    }
};

} // namespace vantorel::test
