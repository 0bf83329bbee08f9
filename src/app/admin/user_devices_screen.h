#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class UserDevicesController;

// The administrators' report of the program's installations: tiles and chips that filter, a
// search, 50 rows a page.
class UserDevicesScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserDevicesScreen)
public:
    explicit UserDevicesScreen(AppServices &services, QWidget *parent = nullptr);
    ~UserDevicesScreen() override;

    UserDevicesController &controller() const;

private:
    void build();
    void retranslate();
    void render();
    void renderSummary();
    void renderRows();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
