#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The Systems menu of the administration console; for now its title bar, until its entries are built here.
class SystemsMenuPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemsMenuPage)
public:
    explicit SystemsMenuPage(AppServices &services, QWidget *parent = nullptr);
    ~SystemsMenuPage() override;
};

} // namespace vantorel
