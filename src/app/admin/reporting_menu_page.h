#pragma once

#include <QWidget>

namespace vantorel {

// The administration's "Reporting" menu: its one entry, "User Devices".
class ReportingMenuPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportingMenuPage)
public:
    explicit ReportingMenuPage(QWidget *parent = nullptr);
    ~ReportingMenuPage() override;
};

} // namespace vantorel
