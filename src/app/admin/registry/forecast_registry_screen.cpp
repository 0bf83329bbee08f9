/*
 * Builds the staff screen of the forecast registry and keeps it in step with the session and the
 * controller. The constructor lays a title bar over a stack of two pages, a refusal text and a
 * scroll area, connects both change signals to render(), draws once and then asks for the first
 * load. render() picks the page by role, reduces the controller's state to one Shown value and
 * swaps the one widget d->state in the scrolled column when that value or the answer's number has
 * changed. For an answer with data, that widget comes from buildForecastRegistryList().
 */
#include "admin/registry/forecast_registry_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/registry/forecast_registry_card.h"
#include "admin/registry/forecast_registry_controller.h"
#include "admin/registry/forecast_registry_list.h"
#include "admin/registry/registry_texts.h"
#include "foundation/app_services.h"
#include "foundation/session/session_roles.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// `parent` may be null: render() passes none, and the label gets its owner when it is inserted in
// the column.
QLabel *centredText(const QString &text, const QString &key, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(16, 48, 16, 48);
    return label;
}

// JSON numbers are doubles, so a fraction is dropped here (3.9 gives 3); a missing or non-numeric
// count gives 0.
qint64 countOf(const QJsonObject &counts, const QString &key)
{
    return qint64(counts.value(key).toDouble(0));
}
} // namespace

// Without a `parent` the returned widget belongs to the caller until a layout takes it in.
QWidget *buildForecastRegistryList(const QJsonObject &answer, QScrollArea *area, QWidget *parent)
{
    const AppLocalizations &l = AppLocalizations::current();
    auto *list = new QWidget(parent);
    list->setObjectName(u"forecast-registry-list"_s);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QJsonObject counts = answer.value(u"counts"_s).toObject();
    auto *totals = new QLabel(registryText::registryTotals(l, countOf(counts, u"promising"_s), countOf(counts, u"drift"_s),
                                                           countOf(counts, u"horizons"_s)),
                              list);
    totals->setObjectName(u"forecast-registry-counts"_s);
    totals->setTextFormat(Qt::PlainText);
    totals->setProperty("role", u"title"_s);
    column->addWidget(totals);
    QList<QJsonObject> coins;
    for (const QJsonValue &coin : answer.value(u"data"_s).toArray()) {
        // Entries that are not objects are dropped, so [{…}, null, {…}] gives two cards.
        if (coin.isObject())
            coins.append(coin.toObject());
    }
    column->addWidget(new ForecastRegistryList(std::move(coins), area, list));
    return list;
}

// Holds plain pointers: the widgets belong to the Qt parent tree and the session to the app's
// services. `shown` and `shownAnswer` record what `state` displays, so the three must change
// together.
struct ForecastRegistryScreen::Parts
{
    SessionStore *session = nullptr;
    ForecastRegistryController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QStackedWidget *pages = nullptr;
    QLabel *refusal = nullptr;
    QScrollArea *scroll = nullptr;
    QVBoxLayout *column = nullptr;
    QWidget *state = nullptr;
    int shownAnswer = -1;
    enum class Shown { None, Progress, Unavailable, List, Empty } shown = Shown::None;
};

ForecastRegistryScreen::ForecastRegistryScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    setObjectName(u"forecast_registry_screen"_s);
    const AppLocalizations &l = AppLocalizations::current();
    d->session = &services.session;
    d->controller = new ForecastRegistryController(services.session, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->titleBar->setTitle(registryText::registryTitle(l));
    d->refresh = d->titleBar->addRefreshButton(u"forecast-registry-refresh"_s,
                                               [this] { d->controller->loadForecastRegistry(); });
    layout->addWidget(d->titleBar);

    d->pages = new QStackedWidget(this);
    d->refusal = centredText(registryText::accessRequired(l), u"forecast-registry-access-required"_s, d->pages);
    d->pages->addWidget(d->refusal);
    d->scroll = new QScrollArea(d->pages);
    d->scroll->setObjectName(u"forecast-registry-scroll"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which the wrapped explanation and the
    // width-dependent list heights need, as there is no horizontal scroll bar.
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(d->scroll);
    d->column = new QVBoxLayout(content);
    d->column->setContentsMargins(16, 12, 16, 16);
    d->column->setSpacing(12);
    auto *explanation = new QLabel(registryText::registryExplanation(l), content);
    explanation->setObjectName(u"forecast-registry-explanation"_s);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setProperty("role", u"muted"_s);
    QFont small = explanation->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    explanation->setFont(small);
    d->column->addWidget(explanation);
    // Takes the spare height, so the explanation and the state below it stay at the top of a tall
    // window.
    d->column->addStretch(1);
    d->scroll->setWidget(content);
    d->pages->addWidget(d->scroll);
    layout->addWidget(d->pages, 1);

    // The desktop's pull to refresh.
    auto *pull = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut fires whether or not the refresh button is visible, so it has to ask for the
    // role itself.
    connect(pull, &QShortcut::activated, this, [this] {
        if (canSeeInternalTools(*d->session))
            d->controller->loadForecastRegistry();
    });
    connect(d->controller, &ForecastRegistryController::changed, this, &ForecastRegistryScreen::render);
    connect(&services.session, &SessionStore::changed, this, &ForecastRegistryScreen::render);
    // Drawn before the first load, so the page already fits the role without waiting for a signal.
    render();
    d->controller->loadForecastRegistry();
}

// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares it.
ForecastRegistryScreen::~ForecastRegistryScreen() = default;

ForecastRegistryController &ForecastRegistryScreen::controller() const
{
    return *d->controller;
}

// Reads everything afresh on each call, so it does not matter which signal came first. Without the
// staff role it stops after switching the page; d->state and its record then stay as they are and
// still match each other.
void ForecastRegistryScreen::render()
{
    const bool staff = canSeeInternalTools(*d->session);
    d->refresh->setVisible(staff);
    d->refresh->setEnabled(!d->controller->isLoading());
    d->pages->setCurrentWidget(staff ? static_cast<QWidget *>(d->scroll) : d->refusal);
    if (!staff)
        return;
    const ForecastRegistryController &state = *d->controller;
    const std::optional<QJsonObject> &answer = state.answer();
    // An answer already held wins over loading and failure, so a refresh, even a failed one,
    // leaves the old list in place. Empty stands for an answer without data and also for no answer
    // while nothing is loading or has failed.
    Parts::Shown wanted = Parts::Shown::Empty;
    if (state.isLoading() && !answer)
        wanted = Parts::Shown::Progress;
    else if (state.hasFailed() && !answer)
        wanted = Parts::Shown::Unavailable;
    else if (answer && !answer->value(u"data"_s).toArray().isEmpty())
        wanted = Parts::Shown::List;
    // Progress, Unavailable and Empty look the same each time, but a list depends on its answer.
    // With answer 2 on display, a change that leaves answerCount() at 2 returns here, so expanded
    // cards and their state survive; a count of 3 rebuilds the list.
    if (wanted == d->shown && (wanted != Parts::Shown::List || d->shownAnswer == state.answerCount()))
        return;
    // Deleting the widget also takes it out of the column; on the first call it is null and
    // nothing happens. The pointer dangles until the switch sets it, so each case has to assign
    // it.
    delete d->state;
    const AppLocalizations &l = AppLocalizations::current();
    switch (wanted) {
    case Parts::Shown::Progress: {
        d->state = new QWidget;
        d->state->setObjectName(u"forecast-registry-progress"_s);
        auto *centre = new QVBoxLayout(d->state);
        centre->setContentsMargins(0, 48, 0, 48);
        centre->addWidget(new BusyIndicator(36, 3, d->state), 0, Qt::AlignCenter);
        break;
    }
    case Parts::Shown::Unavailable:
        d->state = centredText(registryText::unavailable(l), u"forecast-registry-unavailable"_s, nullptr);
        break;
    case Parts::Shown::List:
        d->state = buildForecastRegistryList(*answer, d->scroll);
        break;
    // In practice Empty: `wanted` is never None.
    default:
        d->state = centredText(registryText::noModels(l), u"forecast-registry-empty"_s, nullptr);
        break;
    }
    // Place 1 lies between the explanation at 0 and the stretch. The insertion also makes the
    // scrolled content the parent of the widget, which was created without one.
    d->column->insertWidget(1, d->state);
    d->shown = wanted;
    d->shownAnswer = state.answerCount();
}

} // namespace vantorel
