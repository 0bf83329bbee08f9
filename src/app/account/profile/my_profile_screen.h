#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class MyProfileController;
class ScreenTitleBar;
class SubmitButton;
class TextInput;
class TimeZoneDropdown;

// The signed-in user's profile as the backend holds it; the display name and the time zone can
// be changed. Opening it also brings the session's e-mail, name, roles and zone up to date.
class MyProfileScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyProfileScreen)
public:
    explicit MyProfileScreen(AppServices &services, QWidget *parent = nullptr);
    ~MyProfileScreen() override;

    MyProfileController &controller() const { return *m_controller; }

private:
    void build();
    void retranslate();
    void render();

    AppServices &m_services;
    MyProfileController *m_controller = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    BusyIndicator *m_loading = nullptr;
    QLabel *m_emailCaption = nullptr;
    QLabel *m_emailValue = nullptr;
    QLabel *m_nameCaption = nullptr;
    TextInput *m_name = nullptr;
    QWidget *m_adminRow = nullptr;
    QLabel *m_adminCaption = nullptr;
    QLabel *m_adminValue = nullptr;
    QLabel *m_activeCaption = nullptr;
    QLabel *m_activeValue = nullptr;
    QLabel *m_timezoneCaption = nullptr;
    TimeZoneDropdown *m_timezone = nullptr;
    SubmitButton *m_save = nullptr;
};

} // namespace vantorel
