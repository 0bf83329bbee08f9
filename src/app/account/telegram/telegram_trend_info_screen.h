#pragma once

#include <QWidget>

#include "foundation/values/external_link_opener.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class FormPage;
class ScreenTitleBar;
class TelegramServiceCard;
class TelegramTrendInfoController;
class TextInput;

// The full page where a signed-in user asks for the Telegram trend services, opens their invites
// and leaves them again. Invite links go to the launcher (the system's browser when none is given).
class TelegramTrendInfoScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramTrendInfoScreen)
public:
    explicit TelegramTrendInfoScreen(AppServices &services, QWidget *parent = nullptr,
                                     ExternalLinkOpener::Launcher launcher = {});
    ~TelegramTrendInfoScreen() override;

    TelegramTrendInfoController &controller() const { return *m_controller; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void retranslate();
    void render();
    void placeSubmitBusy();

    AppServices &m_services;
    TelegramTrendInfoController *m_controller = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_formPage = nullptr;
    FormPage *m_page = nullptr;
    QLabel *m_intro = nullptr;
    QLabel *m_usernameCaption = nullptr;
    TextInput *m_username = nullptr;
    QLabel *m_usernameError = nullptr;
    std::vector<TelegramServiceCard *> m_cards;
    QLabel *m_note = nullptr;
    QPushButton *m_submit = nullptr;
    BusyIndicator *m_submitBusy = nullptr;
};

} // namespace vantorel
