#include "foundation/home_route.h"

#include <QLabel>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/home_shell.h"
#include "foundation/navigator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void openHomeShell(AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
{
    if (Navigator *navigator = Navigator::current())
        navigator->replaceAll(new HomeShell(services, showFirstLoginTips, supportEmail));
}

void openSignIn(AppServices &)
{
    // Stands for the sign-in screen until it exists.
    auto *screen = new QWidget();
    screen->setObjectName(u"sign_in_screen"_s);
    auto *layout = new QVBoxLayout(screen);
    auto *label = new QLabel(u"Vantorel"_s, screen);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (Navigator *navigator = Navigator::current())
        navigator->replaceAll(screen);
}

} // namespace vantorel
