/*
 * Shows a single panel on a page of its own, under a title bar in portrait or under floating
 * buttons in landscape. The constructor builds both sets of controls once, and render() then only
 * switches their visibility, so a turn of the window keeps the panel. Refresh, show and resize all
 * end in render(), which compares the reload counter with the one last built for and touches the
 * panel only when they differ. Each way out, whether button, back action or Escape, goes through
 * exitFullScreen().
 */
#include "dashboard/hosting/full_screen_panel_host.h"

#include <chrono>

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_texts.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/navigation/back_action.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/shared_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The style sheet below uses a radius of 16, half of this box, which makes the button round;
// change the two together.
constexpr int kFloatBox = 32;
constexpr int kFloatIcon = 18;
constexpr int kFloatInset = 8;

// A round, translucent surface under a floating button.
void makeFloating(QWidget *button)
{
    // The colours are read from the theme at the time of this call and written into the style
    // sheet as fixed values.
    const ThemeTokens &theme = appliedTheme();
    QColor surface = theme.surfaceContainerHigh;
    surface.setAlphaF(0.85f);
    button->setStyleSheet(u"QToolButton { background-color: rgba(%1, %2, %3, %4); border: 1px solid %5; "
                          u"border-radius: 16px; } QToolButton:focus { border: 2px solid %6; }"_s
                              .arg(surface.red())
                              .arg(surface.green())
                              .arg(surface.blue())
                              .arg(surface.alphaF())
                              .arg(theme.outlineVariant.name(), theme.primary.name()));
}
} // namespace

FullScreenPanelHost::FullScreenPanelHost(QString title, int reloadCounter, Builder builder, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_reloadCounter(reloadCounter)
    , m_builder(std::move(builder))
{
    // The focus policy lets the page itself hold the keyboard focus, which Escape handling relies
    // on.
    setObjectName(u"dashboard-fullscreen-host"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(u"dashboard-fullscreen-title-bar"_s);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(8, 6, 8, 6);
    auto *back = new PanelIconButton(u"dashboard-fullscreen-back"_s, Glyph::ArrowBack, &sharedBackText, m_titleBar, 22, 36);
    connect(back, &QToolButton::clicked, this, &FullScreenPanelHost::exitFullScreen);
    bar->addWidget(back);
    m_titleLabel = new QLabel(m_title, m_titleBar);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setProperty("role", u"title"_s);
    bar->addWidget(m_titleLabel, 1);
    m_barSpinner = new BusyIndicator(20, 2, m_titleBar);
    bar->addWidget(m_barSpinner);
    m_barRefresh = new PanelIconButton(u"dashboard-fullscreen-refresh"_s, Glyph::Refresh, &dashboardText::refresh, m_titleBar);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner.
    connect(m_barRefresh, &QToolButton::clicked, this, [this] { refreshFullScreenPanel(); });
    bar->addWidget(m_barRefresh);
    m_barExit = new PanelIconButton(u"dashboard-fullscreen-exit"_s, Glyph::FullscreenExit, &dashboardText::exitFullScreen,
                                    m_titleBar);
    connect(m_barExit, &QToolButton::clicked, this, &FullScreenPanelHost::exitFullScreen);
    setBackAction(this, [this] { exitFullScreen(); });
    bar->addWidget(m_barExit);
    page->addWidget(m_titleBar);

    m_cardBox = new QWidget(this);
    m_cardLayout = new QVBoxLayout(m_cardBox);
    page->addWidget(m_cardBox, 1);

    // The floating buttons of the landscape form, over the card.
    m_floatLeft = new QWidget(this);
    auto *left = new QHBoxLayout(m_floatLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    m_floatBack = new PanelIconButton(u"dashboard-fullscreen-float-back"_s, Glyph::ArrowBack, &sharedBackText, m_floatLeft,
                                      kFloatIcon, kFloatBox);
    connect(m_floatBack, &QToolButton::clicked, this, &FullScreenPanelHost::exitFullScreen);
    left->addWidget(m_floatBack);
    m_floatRefresh = new PanelIconButton(u"dashboard-fullscreen-float-refresh"_s, Glyph::Refresh, &dashboardText::refresh,
                                         m_floatLeft, kFloatIcon, kFloatBox);
    connect(m_floatRefresh, &QToolButton::clicked, this, [this] { refreshFullScreenPanel(); });
    left->addWidget(m_floatRefresh);
    m_floatSpinner = new BusyIndicator(kFloatBox, 3, m_floatLeft);
    left->addWidget(m_floatSpinner);
    // Exit is a child of the page, not of the left group, because it sits in the opposite corner.
    m_floatExit = new PanelIconButton(u"dashboard-fullscreen-float-exit"_s, Glyph::FullscreenExit,
                                      &dashboardText::exitFullScreen, this, kFloatIcon, kFloatBox);
    connect(m_floatExit, &QToolButton::clicked, this, &FullScreenPanelHost::exitFullScreen);
    for (QWidget *button : {static_cast<QWidget *>(m_floatBack), static_cast<QWidget *>(m_floatRefresh),
                            static_cast<QWidget *>(m_floatExit)})
        makeFloating(button);
    // The first render makes the panel, so the builder already runs inside the constructor, before
    // the host can be on the navigator's stack. A builder may keep the host pointer for later but
    // can't close the host yet.
    render();
}

// Brings every control in line with the two flags and loads the panel if the counter moved. It can
// run any number of times, since an unchanged counter leaves the panel alone.
void FullScreenPanelHost::render()
{
    // The shape of the window decides, not that of the host, unless the host is itself the window.
    // A square counts as portrait: 800 by 800 keeps the title bar, 801 by 800 drops it.
    const QWidget *top = window();
    const QSize size = top && top != this ? top->size() : this->size();
    m_landscape = size.width() > size.height();
    m_titleBar->setVisible(!m_landscape);
    m_barRefresh->setVisible(!m_refreshing);
    m_barSpinner->setVisible(m_refreshing);
    m_floatLeft->setVisible(m_landscape);
    m_floatExit->setVisible(m_landscape);
    m_floatRefresh->setVisible(!m_refreshing);
    m_floatSpinner->setVisible(m_refreshing);
    // The floating buttons keep a strip of their own above the card, so they never sit on the
    // panel's own controls (its coin picker on the left, its More button on the right).
    m_cardLayout->setContentsMargins(m_landscape ? 0 : 12, m_landscape ? kFloatBox + 2 * kFloatInset : 4,
                                     m_landscape ? 0 : 12, m_landscape ? 0 : 12);
    // The built counter starts at -1, so a first counter of 0 or more always builds. Later a raise
    // from 4 to 5 enters here once, and the assignment at the end closes the branch again.
    if (m_builtFor != m_reloadCounter) {
        auto *hosted = dynamic_cast<HostedPanelView *>(m_panel.data());
        if (m_panel && hosted) {
            hosted->setReloadCounter(m_reloadCounter);
        } else {
            // A panel without the host contract reloads by being made again.
            QWidget *old = m_panel;
            QWidget *panel = m_builder ? m_builder(m_reloadCounter, this) : nullptr;
            // An empty widget stands in when the builder gives nothing. It lacks the host
            // contract, so the next reload asks the builder again.
            if (!panel)
                panel = new QWidget();
            m_panel = panel;
            auto *card = new FramedPanelCard(0, panel);
            card->setObjectName(u"dashboard-fullscreen-card"_s);
            card->setFillsHeight(true);
            if (old) {
                // This takes the panel's direct parent to be its card, so the card must not put
                // another widget between them.
                QWidget *oldCard = old->parentWidget();
                m_cardLayout->removeWidget(oldCard);
                // Deletion waits for the event loop, so the old card has to be hidden now or it
                // would show beside the new one.
                oldCard->hide();
                oldCard->deleteLater();
            }
            m_cardLayout->addWidget(card);
        }
        m_builtFor = m_reloadCounter;
    }
    placeFloatingButtons();
}

void FullScreenPanelHost::placeFloatingButtons()
{
    // The floating buttons are in no layout of the page, so they are placed by hand after each
    // render.
    if (!m_landscape)
        return;
    // The group's width changes when the spinner replaces Refresh, so it is measured again each
    // time.
    m_floatLeft->adjustSize();
    m_floatLeft->move(kFloatInset, kFloatInset);
    m_floatLeft->raise();
    // In a host 1000 wide the button starts at 1000 - 8 - 32 = 960, which leaves 8 free on the
    // right.
    m_floatExit->move(width() - kFloatInset - kFloatBox, kFloatInset);
    m_floatExit->raise();
}

// Shows the spinner for one turn of the event loop, then raises the counter and lets render() pass
// it to the panel.
QCoro::Task<> FullScreenPanelHost::refreshFullScreenPanel()
{
    // The host can be deleted while the coroutine waits, so no member may be used after the wait
    // until this pointer is checked.
    QPointer self(this);
    if (m_refreshing)
        co_return;
    m_refreshing = true;
    render();
    // The press's own turn ends first, so a second quick press sees the flag.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    // A page hidden in the meantime keeps its counter, so its panel is not reloaded; the flag is
    // still cleared below.
    if (isVisible())
        ++m_reloadCounter;
    m_refreshing = false;
    render();
}

void FullScreenPanelHost::exitFullScreen()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // Screen 0 is left out, so the bottom screen is never removed. The search goes by identity
    // because the host need not be the top screen, and a host not on the stack changes nothing.
    for (int i = 1; i < navigator->depth(); ++i) {
        if (navigator->screenAt(i) == this) {
            navigator->remove(this);
            return;
        }
    }
}

void FullScreenPanelHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In the constructor the host may not have been in its window yet, so the shape is measured
    // again here.
    render();
    // With the focus on the page, Escape reaches keyPressEvent() without a click first.
    setFocus(Qt::OtherFocusReason);
}

void FullScreenPanelHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

void FullScreenPanelHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        exitFullScreen();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vantorel
