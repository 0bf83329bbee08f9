// The Users administration screen with 2,000 accounts, offscreen: one load from the request to the
// painted window (a local HTTPS server answers), one wheel step of the list, and the memory the
// shown list takes above the empty screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>

#include "admin/user_card_list.h"
#include "admin/users_admin_controller.h"
#include "admin/users_admin_screen.h"
#include "auth_fixture.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr int kUsers = 2000;
constexpr int kHeight = 900;
// One wheel notch: three of the list's 40-pixel steps.
constexpr int kWheelStep = 120;

const QByteArray kPath = "/admin/users";

// 2,000 accounts as the backend lists them, with the chips and buttons spread over the list;
// `generation` makes every entry differ from another generation's, so no card is kept.
QByteArray usersBody(int generation)
{
    static const char16_t *const kRisk[] = {u"", u"low", u"MEDIUM", u"high", u"critical", u"none"};
    QJsonArray users;
    for (int i = 0; i < kUsers; ++i) {
        const int vip = i % 5 == 1 ? 1 : i % 5 == 3 ? 2 : 0;
        QJsonObject user{{u"id"_s, generation * 100000 + i + 1},
                         {u"email"_s, u"user%1.g%2@example.com"_s.arg(i, 4, 10, QChar(u'0')).arg(generation)},
                         {u"name"_s, u"User %1"_s.arg(i)},
                         {u"is_active"_s, i % 11 != 6},
                         {u"is_admin"_s, i % 97 == 3},
                         {u"is_subadmin"_s, i % 7 == 1},
                         {u"is_vip"_s, vip},
                         {u"approval_pending"_s, i % 9 == 4},
                         {u"totp_enabled"_s, i % 3 == 0},
                         {u"telegram_subscribed"_s, i % 4 == 2},
                         {u"created_at"_s, u"2026-11-%1T08:00:00"_s.arg(1 + i % 28, 2, 10, QChar(u'0'))}};
        if (vip > 0)
            user.insert(u"expired_on"_s, u"2027-01-%1T10:30:00Z"_s.arg(1 + i % 28, 2, 10, QChar(u'0')));
        const QString risk = QString::fromUtf16(kRisk[i % 6]);
        if (!risk.isEmpty()) {
            user.insert(u"device_risk_level"_s, risk);
            user.insert(u"device_risk_score"_s, (i * 37) % 100);
        }
        users.append(user);
    }
    return QJsonDocument(users).toJson(QJsonDocument::Compact);
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The application signed in as an administrator against a local server that answers the list
// with nothing, or with one of two generations of 2,000 accounts.
struct Scene
{
    TlsFixtureServer server;
    std::unique_ptr<AuthFixture> app;
    UsersAdminScreen *screen = nullptr;
    QImage frame;
    int generation = 0; // 0: the empty list
    QByteArray bodies[3];

    explicit Scene(int width)
    {
        bodies[0] = "[]";
        bodies[1] = usersBody(1);
        bodies[2] = usersBody(2);
        server.listen();
        server.route(kPath, [this](const TlsFixtureServer::Request &) {
            TlsFixtureServer::Reply reply;
            reply.body = bodies[generation];
            return reply;
        });
        app = std::make_unique<AuthFixture>(server.baseUrl());
        runTask(app->session.signInSession(
            {.token = u"tok"_s, .email = u"admin@vantorel.local"_s, .isAdmin = true, .timezone = u"UTC"_s}));
        app->root->resize(width, kHeight);
        screen = new UsersAdminScreen(app->services, QString());
        app->navigator().push(screen);
        settle();
        frame = QImage(app->root->size(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }

    bool loading() const { return screen->controller().isLoading(); }

    void settle() const
    {
        if (!loading())
            return;
        QEventLoop loop;
        QObject::connect(&screen->controller(), &UsersAdminController::changed, &loop, [&] {
            if (!loading())
                loop.quit();
        });
        loop.exec();
    }

    // What the next frame shows: pending layouts done, the window painted, and the cards that
    // left the view deleted, as the event loop does.
    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app->root->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void load(int which)
    {
        generation = which;
        QCoro::Task<> loading = screen->controller().loadUsers();
        settle();
        paint();
    }
};

// Resident memory of the shown list above the empty screen, once shown and once scrolled to its
// end (every row measured on the way).
void memoryAboveEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        Scene scene(int(state.range(0)));
        const long empty = residentBytes();
        scene.load(1);
        state.counters["MiB shown"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        QScrollBar *bar = scene.screen->list().verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            scene.paint();
        }
        state.counters["MiB scrolled"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
    }
}
// First, while the process has taken the least memory.
BENCHMARK(memoryAboveEmpty)->Arg(1400)->Iterations(1)->Unit(benchmark::kMillisecond);

// The list of 2,000 from the request to the painted window; each load answers the other
// generation, so every card on view is made anew.
void answeredAndShown(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    int which = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.load(which);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        which = 3 - which;
    }
    if (scene.screen->list().rowCount() != kUsers)
        state.SkipWithError("the list does not hold the 2,000 accounts");
    state.counters["cards"] = double(scene.screen->list().liveCardCount());
}
BENCHMARK(answeredAndShown)->Arg(600)->Arg(1400)->UseManualTime()->Unit(benchmark::kMillisecond);

// The decoded answer handed to the screen and painted, without the request.
void shownFromDecoded(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    const QJsonArray lists[2] = {QJsonDocument::fromJson(scene.bodies[1]).array(),
                                 QJsonDocument::fromJson(scene.bodies[2]).array()};
    int which = 0;
    for (auto _ : state) {
        scene.screen->list().setUsers(lists[which]);
        scene.paint();
        which = 1 - which;
    }
}
BENCHMARK(shownFromDecoded)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

// One wheel notch down the shown list and the painted window, back to the top at the end.
void scrollStep(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    scene.load(1);
    QScrollBar *bar = scene.screen->list().verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + kWheelStep;
        bar->setValue(next > bar->maximum() ? 0 : next);
        scene.paint();
    }
    state.counters["cards"] = double(scene.screen->list().liveCardCount());
}
BENCHMARK(scrollStep)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
