/*
 * Shows the account's sessions as a list of cards and lets the user reload it, end one session or
 * end all the others. ActiveDevicesController holds the data and sends the requests; the screen
 * passes calls on to it and draws its state again whenever changed arrives. A reload can start
 * from the button, the refresh shortcut or a downward drag that begins at the top of the list. The
 * widgets and the controller have to exist before the first retranslate(), which also renders.
 */
#include "account/profile/active_devices_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "account/profile/active_devices_controller.h"
#include "account/profile/active_devices_texts.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_title_bar.h"
#include "account/profile/session_item.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/locale_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// How far the list must be dragged down from its top to reload.
constexpr int kPullDistance = 72;

// The two bar buttons pass an empty tooltip and get theirs from retranslate(); the row buttons are
// made anew by render() and pass the final text.
QToolButton *barButton(const QString &key, const QString &tooltip, const QIcon &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

struct ActiveDevicesScreen::State
{
    AppServices &services;
    ActiveDevicesController *controller = nullptr;

    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QToolButton *signOutAll = nullptr;
    QStackedWidget *pages = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *rows = nullptr;
    // Where a possible pull began, as a height in the viewport; empty when no pull is under way.
    std::optional<int> pullStartY;
};

ActiveDevicesScreen::ActiveDevicesScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(new State{services})
{
    d->controller = new ActiveDevicesController(services.session, this);
    build();
    // Connected before loadSessions() below, because without a token the controller emits changed
    // within that call.
    connect(d->controller, &ActiveDevicesController::changed, this, &ActiveDevicesScreen::render);
    connect(d->controller, &ActiveDevicesController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &ActiveDevicesScreen::retranslate);
    // Fills in the texts that build() left empty and then renders, which shows the progress page
    // until the first load ends.
    retranslate();
    loadSessions();
}

ActiveDevicesScreen::~ActiveDevicesScreen() = default;

ActiveDevicesController &ActiveDevicesScreen::controller() const
{
    return *d->controller;
}

const QList<QJsonObject> &ActiveDevicesScreen::sessions() const
{
    return d->controller->sessions();
}

bool ActiveDevicesScreen::isLoading() const
{
    return d->controller->isLoading();
}

// Hands back the controller's own task, so awaiting it waits for the reload itself. The button
// handlers drop the task, and the coroutine runs on without it.
QCoro::Task<> ActiveDevicesScreen::loadSessions()
{
    return d->controller->loadSessions();
}

QCoro::Task<> ActiveDevicesScreen::signOutDevice(QJsonObject item)
{
    return d->controller->signOutDevice(std::move(item));
}

QCoro::Task<> ActiveDevicesScreen::signOutOtherDevices()
{
    return d->controller->signOutOtherDevices();
}

void ActiveDevicesScreen::build()
{
    setObjectName(u"active_devices_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 12, 0);
    bar->setSpacing(4);
    d->titleBar = new ScreenTitleBar(this, this);
    bar->addWidget(d->titleBar, 1);
    const QColor iconColor = palette().color(QPalette::WindowText);
    // A desktop has no pull gesture to speak of, so the refresh is offered as a button and F5 too.
    d->refresh = barButton(u"active_devices_refresh_button"_s, QString(), accountIcon(AccountIcon::Refresh, iconColor),
                           this);
    connect(d->refresh, &QToolButton::clicked, this, [this] { loadSessions(); });
    d->signOutAll = barButton(u"active_devices_sign_out_all_button"_s, QString(),
                              featureIcon(FeatureIcon::LogoutAll, iconColor), this);
    connect(d->signOutAll, &QToolButton::clicked, this, [this] { signOutOtherDevices(); });
    bar->addWidget(d->refresh);
    bar->addWidget(d->signOutAll);
    layout->addLayout(bar);
    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    // The default context would react anywhere in the window; this one needs the focus in the
    // screen or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { loadSessions(); });

    // The order in which the pages are added matters: render() selects the progress page as index
    // 0 and the list as index 1.
    d->pages = new QStackedWidget(this);
    auto *progressPage = new QWidget(d->pages);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new BusyIndicator(32, 3, progressPage);
    progress->setObjectName(u"active_devices_progress"_s);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    d->pages->addWidget(progressPage);

    d->scroll = new QScrollArea(d->pages);
    d->scroll->setObjectName(u"active_devices_list"_s);
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area's mouse events arrive at its viewport, so the filter goes there. Presses on
    // plain labels and cards propagate up to it, while a sign-out button keeps its own.
    d->scroll->viewport()->installEventFilter(this);
    d->pages->addWidget(d->scroll);
    layout->addWidget(d->pages, 1);
}

// Ends in render() because the rows carry translated text as well.
void ActiveDevicesScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    d->titleBar->setTitle(activeDevicesText::title(l10n));
    d->refresh->setToolTip(activeDevicesText::refresh(l10n));
    d->signOutAll->setToolTip(activeDevicesText::signOutAllOthers(l10n));
    render();
}

void ActiveDevicesScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QList<QJsonObject> &sessions = d->controller->sessions();
    const bool loading = d->controller->isLoading();
    d->signOutAll->setEnabled(sessionItem::hasOtherSession(sessions));
    d->pages->setCurrentIndex(loading ? 0 : 1);
    // Loading lasts only until the first load ends, so a later reload keeps the present rows in
    // view until the new answer comes.
    if (loading)
        return;

    // The rows are made afresh from the list; the list area stays so it can still be dragged.
    auto *rows = new QWidget;
    rows->setObjectName(u"active_devices_rows"_s);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(4);
    const QColor primary = palette().color(QPalette::Highlight);
    const QColor iconColor = palette().color(QPalette::WindowText);
    for (qsizetype index = 0; index < sessions.size(); ++index) {
        const QJsonObject item = sessions.at(index);
        const bool current = sessionItem::isCurrent(item);
        auto *row = new QFrame(rows);
        row->setObjectName(u"active_device_row_"_s + QString::number(index));
        row->setProperty("role", u"card"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(14);

        auto *icon = new QLabel(row);
        icon->setObjectName(current ? u"active_device_phone_icon"_s : u"active_device_device_icon"_s);
        icon->setPixmap(featureIcon(current ? FeatureIcon::Phone : FeatureIcon::Device, iconColor).pixmap(26, 26));
        line->addWidget(icon, 0, Qt::AlignVCenter);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(sessionItem::title(item, l10n), row);
        title->setObjectName(u"active_device_title"_s);
        // The title is made from session data; as plain text, any markup in it is shown as it
        // stands and not rendered.
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto *subtitle = new QLabel(sessionItem::subtitle(item, l10n), row);
        subtitle->setObjectName(u"active_device_subtitle"_s);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setProperty("role", u"muted"_s);
        // Laid out for three lines whatever the subtitle holds.
        subtitle->setMinimumHeight(subtitle->fontMetrics().lineSpacing() * 2);
        // The label is at least two lines high, so top alignment keeps a one-line subtitle close
        // to its title.
        subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);

        // The current session gets a chip in place of the sign-out button, so it can't be ended
        // from its own row.
        if (current) {
            auto *chip = new AppChip(activeDevicesText::currentDevice(l10n), primary, row);
            chip->setObjectName(u"active_device_current_chip"_s);
            chip->setChipSize(AppChipSize::Regular);
            chip->setTinted(true);
            line->addWidget(chip, 0, Qt::AlignVCenter);
        } else {
            auto *signOut = barButton(u"active_device_sign_out_button"_s, activeDevicesText::signOutDevice(l10n),
                                      featureIcon(FeatureIcon::Logout, iconColor), row);
            // The item is captured by value, since a reload may replace the controller's list
            // before the click.
            connect(signOut, &QToolButton::clicked, this, [this, item] { signOutDevice(item); });
            line->addWidget(signOut, 0, Qt::AlignVCenter);
        }
        column->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay at the top and don't spread out.
    column->addStretch(1);
    // The old rows go with the old widget; a click that is being handled keeps its button alive.
    if (QWidget *old = d->scroll->takeWidget())
        old->deleteLater();
    // Has to follow takeWidget(), because setWidget() deletes a widget still in place at once. It
    // also takes ownership of the rows, which have no parent until here.
    d->scroll->setWidget(rows);
}

bool ActiveDevicesScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->scroll->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QScrollBar *scrollBar = d->scroll->verticalScrollBar();
        // A pull can start only with the list at its top; further down, the same drag is left
        // alone.
        if (mouse->button() == Qt::LeftButton && scrollBar->value() == scrollBar->minimum())
            d->pullStartY = int(mouse->position().y());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Both heights are measured in the viewport. After a press at 40, a move to 111 does
        // nothing yet, and one to 112 reloads, as 112 - 40 is 72.
        if (d->pullStartY && mouse->position().y() - *d->pullStartY >= kPullDistance) {
            // Cleared before the reload, so one drag reloads once however far it goes on; the next
            // pull needs a new press.
            d->pullStartY.reset();
            loadSessions();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        d->pullStartY.reset();
        break;
    default:
        break;
    }
    // The base result lets the event go on to the viewport, so a pull is only observed here and
    // not consumed.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
