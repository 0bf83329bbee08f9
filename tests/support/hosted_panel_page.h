#pragma once

#include <optional>

#include <QPointer>
#include <QSize>
#include <QTest>

#include "auth_fixture.h"
#include "await.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "foundation/root/app_routes.h"

namespace vantorel::test {

// A signed-in dashboard page with the app's panels and no reachable server, open on one section
// and, when given, one of its views.
struct HostedPanelPage
{
    struct Options
    {
        QString section;
        QString view;
        QSize size{1200, 900};
        bool staff = false;
        // With a token the session is signed in; without one only its profile is set.
        std::optional<QString> token;
    };

    explicit HostedPanelPage(const Options &options)
    {
        const QString email = QStringLiteral("trader7@example.com");
        if (options.token)
            runTask(fixture.session.signInSession({.token = *options.token, .email = email, .isAdmin = options.staff}));
        else
            fixture.session.updateSessionProfile({.email = email, .isAdmin = options.staff, .name = std::nullopt});
        installAppPanels(fixture.services);
        fixture.root->resize(options.size);
        page = new DashboardPage(fixture.services, QStringLiteral("dashboard-settings-0"), false, std::nullopt);
        fixture.navigator().replaceAll(page.data());
        fixture.root->show();
        std::ignore = QTest::qWaitFor([this] { return !page->state().state().visibleSections.isEmpty(); }, 5000);
        if (!options.view.isEmpty())
            page->state().setWorkspaceView(options.section, options.view);
        runTask(page->state().switchSection(options.section));
    }

    template <typename Panel>
    Panel *hostedPanel() const
    {
        return page->workspace() ? qobject_cast<Panel *>(page->workspace()->panel()) : nullptr;
    }
    FullScreenPanelHost *host() const { return qobject_cast<FullScreenPanelHost *>(fixture.navigator().top()); }

    AuthFixture fixture{QStringLiteral("https://127.0.0.1:9")};
    QPointer<DashboardPage> page;
};

} // namespace vantorel::test
