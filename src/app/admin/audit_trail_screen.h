#pragma once

#include <memory>

#include <QWidget>

namespace vantorel {

struct AppServices;
class AuditTrailController;

// The audit log of all users with its search and pager, for administrators (the Systems menu
// opens it only for them).
class AuditTrailScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuditTrailScreen)
public:
    explicit AuditTrailScreen(AppServices &services, QWidget *parent = nullptr);
    ~AuditTrailScreen() override;

    AuditTrailController &controller() const;

private:
    void build();
    void retranslate();
    void render();
    void renderRows();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
