#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The announcements administration screen; for now its title bar, until the list is built here.
class AnnouncementsAdminScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementsAdminScreen)
public:
    explicit AnnouncementsAdminScreen(AppServices &services, QWidget *parent = nullptr);
    ~AnnouncementsAdminScreen() override;
};

} // namespace vantorel
