#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vantorel {

struct AppServices;

// The administration's Systems menu, rebuilt whenever the session changes: administrators see
// all nine entries, sub-administrators the last three, anyone else "Administrator access
// required". Entries whose screens are not built yet open a page with their title.
class SystemsMenuPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemsMenuPage)
public:
    explicit SystemsMenuPage(AppServices &services, QWidget *parent = nullptr);
    ~SystemsMenuPage() override;

    void rebuild();

private:
    AppServices &m_services;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace vantorel
