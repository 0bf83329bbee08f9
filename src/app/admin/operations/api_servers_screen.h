#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class AdminAccessGate;
class ApiServersController;
class RecordListPage;

// The backend's server regions for administrators: one card per region with its state and an
// Actions menu (edit, enable or disable), and Add API Server. Anyone else sees only the refusal.
class ApiServersScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiServersScreen)
public:
    explicit ApiServersScreen(AppServices &services, QWidget *parent = nullptr);
    ~ApiServersScreen() override;

    ApiServersController &controller() const;
    AdminAccessGate *gate() const;
    RecordListPage *page() const;

private:
    void retranslate();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
