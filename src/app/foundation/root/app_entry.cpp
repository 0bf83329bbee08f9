#include "foundation/root/app_entry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "build_config.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/app_runtime.h"
#include "foundation/build_configuration.h"
#include "foundation/navigation/after_first_paint.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/net/tls_trust.h"
#include "foundation/widgets/enter_activates_buttons.h"

using namespace Qt::StringLiterals;

namespace vantorel::app {
namespace {
// The one screen of a build without a usable server: the reason, centred.
std::unique_ptr<QWidget> serverNotConfiguredView(const QString &reason)
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(u"server_not_configured"_s);
    auto *layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(32, 32, 32, 32);
    auto *text = new QLabel(u"This build is not configured for a server.\n\n"_s + reason, view.get());
    text->setObjectName(u"server_not_configured_text"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return view;
}

// Shown while the region choice or the session restore still runs.
QWidget *startingScreen()
{
    auto *screen = new QWidget();
    screen->setObjectName(u"starting_screen"_s);
    auto *layout = new QVBoxLayout(screen);
    auto *bar = new QProgressBar(screen);
    bar->setRange(0, 0);
    bar->setMaximumWidth(160);
    layout->addStretch();
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addStretch();
    return screen;
}
} // namespace

std::unique_ptr<QWidget> main()
{
    applyTheme(ThemeMode::Dark);
    installEnterActivatesButtons(QCoreApplication::instance());
    assertNoSecretKeys(configurationKeys(packagedConfigurationText()));
    try {
        assertServerConfigured(defaultApiBaseUrl(), build::kLocalServer);
    } catch (const ConfigurationFailure &failure) {
        return serverNotConfiguredView(failure.text());
    }
    auto root = std::make_unique<RootView>();
    // Reading the system's authorities takes a worker and the TLS plugin; the first paint needs
    // neither, and a request that comes sooner starts it itself.
    runAfterFirstPaint(root.get(), [] { prepareAppSslConfiguration(); });
    auto *runtime = new AppRuntime(*root);
    QPointer<RootView> view(root.get());
    QTimer::singleShot(0, runtime, [runtime, view] {
        const QString title = build::kLocalServer ? u"Vantorel (local server)"_s : u"Vantorel"_s;
        // The desktop adds " — <display name>" to titles that do not end with it, which would
        // name the program twice.
        QGuiApplication::setApplicationDisplayName(title);
        if (view && view->window())
            view->window()->setWindowTitle(title);
        runtime->start();
        // Only while the region choice or the session restore is still waiting: without a
        // remembered session the start shows the sign-in screen before it returns, and a screen
        // built, laid out and thrown away first would cost the first paint its time.
        if (view && view->navigator()->depth() == 0)
            view->navigator()->push(startingScreen());
    });
    return root;
}

} // namespace vantorel::app
