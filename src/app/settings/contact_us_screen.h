#pragma once

#include <QWidget>

namespace vantorel {

struct AppServices;

// The Contact Us page; for now only its title bar, until the support contact form is built here.
class ContactUsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactUsScreen)
public:
    explicit ContactUsScreen(AppServices &services, QWidget *parent = nullptr);
    ~ContactUsScreen() override;
};

} // namespace vantorel
