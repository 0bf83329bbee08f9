#pragma once

#include <QCoroTask>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class ScreenTitleBar;

// "Profiles": what a signed-in user can do to the account itself. Four rows open screens of their
// own; Change Password and Delete Account run their flows in place, after asking the backend
// whether the account has a password.
class ProfileMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileMenu)
public:
    explicit ProfileMenu(AppServices &services, QWidget *parent = nullptr);
    ~ProfileMenu() override;

    QCoro::Task<> changePasswordFlow();
    QCoro::Task<> deleteAccountFlow();

private:
    void build();
    QPushButton *addRow(const QString &key, const QIcon &icon, bool chevron);

    AppServices &m_services;
    ScreenTitleBar *m_titleBar = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace vantorel
