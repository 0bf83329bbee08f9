#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The administrators' Users screen; for now its title bar, until the user list is built here.
class UsersAdminScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersAdminScreen)
public:
    explicit UsersAdminScreen(AppServices &services, QWidget *parent = nullptr);
    ~UsersAdminScreen() override;
};

} // namespace vantorel
