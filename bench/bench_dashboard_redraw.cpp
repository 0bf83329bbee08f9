// A dashboard redraw after a panel's refreshing flag changed: what the page does every time a
// hosted panel starts or ends a load, with the layout and paint it causes. Target: under 2 ms,
// with no hosted widget made anew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The page of a signed-out staff session: it draws everything and sends no request.
struct Scene
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ServerRegistry registry{preferences};
    LocaleSettings locale{preferences};
    ThemeSettings theme{preferences};
    TextSizeSettings textSize{preferences};
    AppServices services{session, registry, locale, theme, textSize};
    RootView root;
    DashboardPage *page = nullptr;

    Scene(int width, const QString &section)
    {
        session.updateSessionProfile({.email = u"bench@vantorel.local"_s, .isAdmin = true, .name = u"Bench"_s});
        root.resize(width, 900);
        root.show();
        page = new DashboardPage(services, u"dashboard-settings-0"_s, false, std::nullopt);
        root.navigator()->replaceAll(page);
        QCoreApplication::processEvents();
        page->state().switchSection(section);
        QCoreApplication::processEvents();
    }
};

// The spinner of the workspace card, shown while its panel refreshes.
const QWidget *cardSpinner(const DashboardPage &page)
{
    for (const QWidget *spinner : page.findChildren<QWidget *>(u"workspace-card-spinner"_s)) {
        if (spinner->window() == page.window())
            return spinner;
    }
    return nullptr;
}

// Counts the paints of the card whose header changes.
struct PaintCount : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Each step flips the flag of the panel in the shown workspace card, so its header swaps the
// refresh button and the spinner; the step includes the layout and the window's repaint of what
// changed, as the event loop would do them.
void redrawAfterRefreshingFlag(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    Scene scene(width, u"market_pulse"_s);
    DashboardPageState &pageState = scene.page->state();
    pageState.setWorkspaceView(u"market_pulse"_s, u"macd"_s);
    QCoreApplication::processEvents();
    const std::optional<HostedPanel> panel = DashboardPageState::fullScreenPanelOf(u"signal_history"_s);
    const QWidget *spinner = cardSpinner(*scene.page);
    if (!panel || !spinner) {
        state.SkipWithError("no workspace card with a refreshing flag");
        return;
    }
    const int builds = scene.page->contentBuilds();
    const QWidget *content = scene.page->findChild<KeyedSlot *>(u"dashboard_content"_s)->content();
    PaintCount card;
    spinner->parentWidget()->installEventFilter(&card);
    bool refreshing = false;
    int unchanged = 0;
    int steps = 0;
    for (auto _ : state) {
        refreshing = !refreshing;
        pageState.setRefreshing(*panel, refreshing);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ++steps;
        if (spinner->isVisibleTo(scene.page) != refreshing)
            ++unchanged;
    }
    spinner->parentWidget()->removeEventFilter(&card);
    const QWidget *after = scene.page->findChild<KeyedSlot *>(u"dashboard_content"_s)->content();
    state.counters["recreated"] = scene.page->contentBuilds() - builds + (after == content ? 0 : 1);
    if (scene.page->contentBuilds() != builds || after != content)
        state.SkipWithError("a hosted widget was made anew");
    else if (unchanged > 0 || card.paints < steps)
        state.SkipWithError("the refreshing flag did not show");
}
BENCHMARK(redrawAfterRefreshingFlag)->Arg(600)->Arg(1400)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
