#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class AnnouncementsAdminController;

// Staff publish short announcements to every user, switch each on or off, and set how fast the
// dashboard's ticker scrolls. No role test of its own: the hub that opens it and the backend decide.
class AnnouncementsAdminScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementsAdminScreen)
public:
    static constexpr int kMaxMessageLength = 500;

    explicit AnnouncementsAdminScreen(AppServices &services, QWidget *parent = nullptr);
    ~AnnouncementsAdminScreen() override;

    AnnouncementsAdminController &controller() const;

private:
    void build();
    void retranslate();
    void render();
    void renderRows();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
