#pragma once

#include <QCoroTask>
#include <QWidget>

class QIcon;
class QPushButton;

namespace vantorel {

struct AppServices;
class ProfileMenuController;
class ScreenFrame;

// "Profiles": what a signed-in user can do to the account itself. Four rows open screens of their
// own; Change Password and Delete Account run their flows in place, after asking the backend
// whether the account has a password. The flows' requests run in a ProfileMenuController.
class ProfileMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileMenu)
public:
    explicit ProfileMenu(AppServices &services, QWidget *parent = nullptr);
    ~ProfileMenu() override;

    ProfileMenuController &controller() const { return *m_controller; }
    QCoro::Task<> changePasswordFlow();
    QCoro::Task<> deleteAccountFlow();

private:
    void build();
    QPushButton *addRow(const QString &key, const QIcon &icon, bool chevron);

    AppServices &m_services;
    ProfileMenuController *m_controller = nullptr;
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
