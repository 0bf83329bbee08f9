#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class AdminAccessGate;
class AppReleasesController;
class RecordListPage;

// The application's releases for administrators: one card per release with its status and an
// Actions menu (edit, clone, enable, disable, supersede), and Add release. Anyone else sees only
// the refusal.
class AppReleasesScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppReleasesScreen)
public:
    explicit AppReleasesScreen(AppServices &services, QWidget *parent = nullptr);
    ~AppReleasesScreen() override;

    AppReleasesController &controller() const;
    AdminAccessGate *gate() const;
    RecordListPage *page() const;

private:
    void retranslate();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
