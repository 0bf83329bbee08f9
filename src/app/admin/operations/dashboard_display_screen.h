#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class DashboardDisplayController;

// How many symbols each side of the summary rankings lists, for every user. The Systems menu
// opens it for administrators only; the screen tests no role itself.
class DashboardDisplayScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardDisplayScreen)
public:
    explicit DashboardDisplayScreen(AppServices &services, QWidget *parent = nullptr);
    ~DashboardDisplayScreen() override;

    DashboardDisplayController &controller() const;

private:
    void retranslate();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
