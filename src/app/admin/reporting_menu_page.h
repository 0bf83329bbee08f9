#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The administration's "Reporting" menu: its one entry, "User Devices".
class ReportingMenuPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportingMenuPage)
public:
    explicit ReportingMenuPage(AppServices &services, QWidget *parent = nullptr);
    ~ReportingMenuPage() override;
};

} // namespace vantorel
