/*
 * Shows the trade listing: a title bar, a symbol and a status filter, and under them either a busy
 * indicator or a scrolling list of painted rows. User input goes to TradeListingController, whose
 * changed() signal leads to render(), and that rebuilds the rows from the controller's state.
 * Clicking a row opens the edit dialog, and a change reported by it loads the list again. Pulling
 * the list down past its top, by drag or wheel, reloads it as the refresh button and shortcut do.
 */
#include "panels/trends/trade_listing_screen.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"
#include "panels/trends/edit_trade_dialog.h"
#include "panels/trends/strategy_trade_requests.h"
#include "panels/trends/trade_form_rules.h"
#include "panels/trends/trade_listing_controller.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// How far past the list's top a drag or the wheel must go to reload.
constexpr int kPullDistance = 64;
constexpr int kRowHeight = 64;
constexpr int kBadge = 36;
const QColor kGreen{0x4C, 0xAF, 0x50};
const QColor kRed{0xF4, 0x43, 0x36};

QColor rising()
{
    // Asked for anew at each paint instead of being stored in the row.
    return MarketColors().risingColor(kGreen, kRed);
}

QColor falling()
{
    return MarketColors().fallingColor(kGreen, kRed);
}
} // namespace

TradeRow::TradeRow(const QJsonObject &trade, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_trade(trade)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const TradeRowTexts texts = tradeRowTexts(AppLocalizations::current(), trade);
    // The row paints its texts itself, so assistive tools can read them only from this name. It is
    // fixed at construction; a language change reaches it because render() creates new rows.
    setAccessibleName(texts.title + u", "_s + texts.subtitle + u", "_s + texts.status);
    connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

QSize TradeRow::sizeHint() const
{
    return {320, kRowHeight};
}

void TradeRow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter activate the row at once; other keys keep the button's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TradeRow::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    // The words are derived again from the stored trade at each paint, so they follow the current
    // language.
    const TradeRowTexts texts = tradeRowTexts(AppLocalizations::current(), m_trade);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(16, 0, -16, 0);
    if (underMouse() || hasFocus()) {
        QColor hover = theme.onSurface;
        // Focus has the stronger tint and wins when the focused row is also under the mouse.
        hover.setAlphaF(hasFocus() ? 0.10 : 0.05);
        painter.fillRect(rect(), hover);
    }
    const QColor tone = texts.rising ? rising() : falling();
    // Centred vertically: (64 - 36) / 2 leaves 14 pixels above. The 8-pixel inset below leaves a
    // 20-pixel glyph.
    const QRectF badge(area.left(), (height() - kBadge) / 2.0, kBadge, kBadge);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    glyphIcon(texts.rising ? Glyph::TrendingUp : Glyph::TrendingDown, tone)
        .paint(&painter, badge.adjusted(8, 8, -8, -8).toRect());

    // The end column first, so the texts before it know their room.
    QFont statusFont = font();
    statusFont.setWeight(QFont::DemiBold);
    // The status is drawn in this heavier font, so it has to be measured with it or the column
    // could come out too narrow.
    const QFontMetrics statusMetrics(statusFont);
    const int endWidth = std::max(statusMetrics.horizontalAdvance(texts.status),
                                  texts.pnl ? fontMetrics().horizontalAdvance(*texts.pnl) : 0);
    const int textLeft = int(badge.right()) + 14;
    // In a row 320 wide with an end column of 40, the texts start at 16 + 36 + 14 = 66 and end at
    // 303 - 40 - 12 = 251. Longer texts are elided to that room.
    const int textRight = area.right() - endWidth - 12;
    const int lineHeight = fontMetrics().height();
    // Centres two lines with a 2-pixel gap: a line height of 16 gives (64 - 32 - 2) / 2 = 15.
    const int top = (height() - 2 * lineHeight - 2) / 2;

    QFont titleFont = font();
    titleFont.setWeight(QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(theme.onSurface);
    painter.drawText(QRect(textLeft, top, textRight - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(texts.title, Qt::ElideRight, textRight - textLeft));
    painter.setFont(font());
    painter.setPen(theme.onSurfaceVariant);
    painter.drawText(QRect(textLeft, top + lineHeight + 2, textRight - textLeft, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(texts.subtitle, Qt::ElideRight, textRight - textLeft));

    const QRect end(area.right() - endWidth, top, endWidth, lineHeight);
    painter.setFont(statusFont);
    painter.setPen(texts.open ? theme.primary : theme.onSurfaceVariant);
    painter.drawText(end, Qt::AlignRight | Qt::AlignVCenter, texts.status);
    if (texts.pnl) {
        painter.setFont(font());
        // Follows the sign of the result, not the direction, so a SHORT in profit has a falling
        // badge and a rising number.
        painter.setPen(texts.pnlRising ? rising() : falling());
        painter.drawText(end.translated(0, lineHeight + 2), Qt::AlignRight | Qt::AlignVCenter, *texts.pnl);
    }
}

// The constructor fills the first two members by position, so their order matters. The widgets and
// the controller belong to their Qt parents; the pointers here do not own them.
struct TradeListingScreen::Parts
{
    AppServices &services;
    ApiClient api;
    TradeListingController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QLineEdit *symbol = nullptr;
    QLabel *statusCaption = nullptr;
    QComboBox *status = nullptr;
    QStackedWidget *pages = nullptr;
    QScrollArea *scroll = nullptr;
    // Holds a value only during a left-button drag that began with the list at its top.
    std::optional<int> pullStartY;
    // The sum of upward wheel movement while the list stands at its top.
    int wheelPull = 0;
};

TradeListingScreen::TradeListingScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(new Parts{services, {}})
{
    d->controller = new TradeListingController(
        services.session,
        [this](QString token, QString symbol, QString status) {
            return fetchStrategyTrades(d->api, std::move(token), std::move(symbol), std::move(status));
        },
        this);
    // The order matters. build() creates the widgets that the slots use, retranslate() fills the
    // status box that render() searches, and the load emits changed() before its first wait, so
    // render() runs inside that call.
    build();
    connect(d->controller, &TradeListingController::changed, this, &TradeListingScreen::render);
    connect(d->controller, &TradeListingController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &TradeListingScreen::retranslate);
    retranslate();
    d->controller->loadStrategyTrades();
}

TradeListingScreen::~TradeListingScreen() = default;

TradeListingController &TradeListingScreen::controller() const
{
    return *d->controller;
}

void TradeListingScreen::build()
{
    setObjectName(u"trade_listing_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh = d->titleBar->addRefreshButton(u"trade_listing_refresh"_s, [this] { d->controller->loadStrategyTrades(); });
    layout->addWidget(d->titleBar);
    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut works only while the focus is in this screen or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { d->controller->loadStrategyTrades(); });

    auto *filters = new QVBoxLayout;
    filters->setContentsMargins(16, 8, 16, 12);
    filters->setSpacing(10);
    d->symbol = new QLineEdit(this);
    d->symbol->setObjectName(u"trade_listing_symbol"_s);
    d->symbol->addAction(glyphIcon(Glyph::Search, palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
    // Typing only stores the text. The next load uses it, whether Enter, a refresh or a status
    // change starts it.
    connect(d->symbol, &QLineEdit::textEdited, this, [this](const QString &text) { d->controller->setSymbolFilter(text); });
    connect(d->symbol, &QLineEdit::returnPressed, this, [this] {
        d->controller->setSymbolFilter(d->symbol->text());
        d->controller->loadStrategyTrades();
    });
    filters->addWidget(d->symbol);
    auto *statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(2);
    d->statusCaption = new QLabel(this);
    d->statusCaption->setProperty("role", u"muted"_s);
    d->status = new QComboBox(this);
    d->status->setObjectName(u"trade_listing_status"_s);
    d->status->setFixedWidth(200);
    d->statusCaption->setBuddy(d->status);
    // `activated` reports only the user's choices. With currentIndexChanged, refilling the box or
    // the setCurrentIndex() in render() could start loads of their own.
    connect(d->status, &QComboBox::activated, this, [this](int index) {
        d->controller->setStatusFilter(d->status->itemData(index).toString());
    });
    statusColumn->addWidget(d->statusCaption);
    statusColumn->addWidget(d->status, 0, Qt::AlignLeft);
    filters->addLayout(statusColumn);
    layout->addLayout(filters);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setProperty("role", u"divider"_s);
    layout->addWidget(divider);

    d->pages = new QStackedWidget(this);
    auto *progressPage = new QWidget(d->pages);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new BusyIndicator(32, 3, progressPage);
    progress->setObjectName(u"trade_listing_progress"_s);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    // The progress page has to be added first, because render() selects the pages by index: 0 for
    // progress, 1 for the list.
    d->pages->addWidget(progressPage);
    d->scroll = new QScrollArea(d->pages);
    d->scroll->setObjectName(u"trade_listing_list"_s);
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // A scroll area receives mouse and wheel events through its viewport, so the filter sits there
    // and not on the area itself.
    d->scroll->viewport()->installEventFilter(this);
    d->pages->addWidget(d->scroll);
    layout->addWidget(d->pages, 1);
}

void TradeListingScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    d->titleBar->setTitle(tradeText::listingTitle(l10n));
    d->refresh->setToolTip(tradeText::refresh(l10n));
    d->symbol->setPlaceholderText(tradeText::symbol(l10n));
    d->symbol->setAccessibleName(tradeText::symbol(l10n));
    d->statusCaption->setText(tradeText::status(l10n));
    d->status->setAccessibleName(tradeText::status(l10n));
    // Clearing loses the selection, which render() restores from the controller. The item data
    // keeps the untranslated status, so the filter does not depend on the language.
    d->status->clear();
    d->status->addItem(tradeText::statusAll(l10n), u"all"_s);
    d->status->addItem(tradeText::statusOpen(l10n), u"open"_s);
    d->status->addItem(tradeText::statusClosed(l10n), u"closed"_s);
    render();
}

void TradeListingScreen::render()
{
    d->status->setCurrentIndex(d->status->findData(d->controller->statusFilter()));
    const bool loading = d->controller->loading();
    d->pages->setCurrentIndex(loading ? 0 : 1);
    // The old rows stay in the hidden page until the load ends, and are replaced only then.
    if (loading)
        return;
    const QList<QJsonObject> &trades = d->controller->trades();
    auto *rows = new QWidget;
    rows->setObjectName(u"trade_listing_rows"_s);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (trades.isEmpty()) {
        auto *empty = new QLabel(tradeText::noTrades(AppLocalizations::current()), rows);
        empty->setObjectName(u"trade_listing_empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(16, 48, 16, 48);
        column->addWidget(empty);
    }
    for (qsizetype index = 0; index < trades.size(); ++index) {
        if (index > 0) {
            auto *divider = new QFrame(rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            divider->setProperty("role", u"divider"_s);
            column->addWidget(divider);
        }
        const QJsonObject trade = trades.at(index);
        // The lambda holds its own copy of the trade, so a click still has its data after the
        // controller has replaced its list.
        auto *row = new TradeRow(trade, [this, trade] { openEditTrade(trade); }, rows);
        row->setObjectName(u"trade_row_"_s + QString::number(index));
        column->addWidget(row);
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    // setWidget() would delete the old rows at once, perhaps while one of them is still handling
    // an event. Taking them out first allows the deletion to wait for the event loop.
    if (QWidget *old = d->scroll->takeWidget())
        old->deleteLater();
    d->scroll->setWidget(rows);
}

// The trade is taken by value because the coroutine outlives the click, and the row that started
// it may be gone before the dialog closes.
QCoro::Task<> TradeListingScreen::openEditTrade(QJsonObject trade)
{
    QPointer<TradeListingScreen> self(this);
    QCoro::Task<bool> editing = showEditTradeDialog(d->services, d->api, std::move(trade));
    const bool changed = co_await std::move(editing);
    // The screen may have been closed while the dialog was open, so `self` is tested before any
    // member is used.
    if (self && changed)
        d->controller->loadStrategyTrades();
}

// Loads once the pull reaches kPullDistance. Both counters are reset first, so a drag reloads only
// once until the next press, and the wheel starts again from zero.
void TradeListingScreen::pulled(int distance)
{
    if (distance >= kPullDistance) {
        d->pullStartY.reset();
        d->wheelPull = 0;
        d->controller->loadStrategyTrades();
    }
}

bool TradeListingScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->scroll->viewport())
        return QWidget::eventFilter(watched, event);
    const QScrollBar *scrollBar = d->scroll->verticalScrollBar();
    // A list that fits its view has equal minimum and maximum, so it always counts as being at the
    // top.
    const bool atTop = scrollBar->value() == scrollBar->minimum();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && atTop)
            d->pullStartY = int(mouse->position().y());
        break;
    }
    case QEvent::MouseMove:
        // Moving down is positive: a press at 100 reloads at 164. Moving up gives a negative
        // distance and does nothing.
        if (d->pullStartY)
            pulled(int(static_cast<QMouseEvent *>(event)->position().y()) - *d->pullStartY);
        break;
    case QEvent::MouseButtonRelease:
        d->pullStartY.reset();
        break;
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Touchpads can report pixels, while a plain wheel reports only angle units, usually 120 a
        // notch. One such notch up at the top therefore reloads, while pixel steps of 20 need
        // four.
        const int up = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() : wheel->pixelDelta().y();
        // Scrolling down or being away from the top discards the sum, so only an unbroken upward
        // pull counts.
        if (!atTop || up <= 0) {
            d->wheelPull = 0;
            break;
        }
        d->wheelPull += up;
        pulled(d->wheelPull);
        break;
    }
    default:
        break;
    }
    // The pull is only observed: the event still goes to the base class and is not consumed here,
    // so normal scrolling goes on.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
