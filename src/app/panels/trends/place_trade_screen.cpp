/*
 * Shows the trade form and keeps it in step with its controller. build() makes the widgets once
 * and connects them to the controller's setters, retranslate() fills in the texts of the current
 * language, and render() copies the controller's state into the widgets after every changed()
 * signal. What the user enters therefore travels to the controller and comes back through
 * render(). Handlers listen to signals that only the user causes, or compare values first, so that
 * this circle ends. The controller must exist before build(), and build() must run before the
 * other two, which use the widgets unchecked.
 */
#include "panels/trends/place_trade_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_requests.h"
#include "dashboard/panel_kit/date_picker.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/net/api_client.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/submit_button.h"
#include "foundation/widgets/tinted_icon.h"
#include "l10n/app_localizations.h"
#include "panels/trends/strategy_trade_requests.h"
#include "panels/trends/trade_fields.h"
#include "panels/trends/trade_listing_screen.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The same colour as 255, 152, 0 and #FF9800 in the warning's style sheet in build(); change them
// together.
const QColor kOrange{0xFF, 0x98, 0x00};
// The position here ties a level to its widgets: the keys in build(), the captions in
// retranslate() and Parts::levels all use this order.
constexpr TradeLevel kLevels[] = {TradeLevel::StopLoss, TradeLevel::TakeProfit, TradeLevel::TakeProfit2,
                                  TradeLevel::TakeProfit3};

// The end of a field: a small progress indicator, a Retry button or an icon.
struct FieldEnd
{
    // The pointers stay null until fieldEnd() sets them, and the widgets belong to their Qt
    // parents.
    QStackedWidget *stack = nullptr;
    BusyIndicator *busy = nullptr;
    QToolButton *retry = nullptr;
    QLabel *icon = nullptr;
    // The first three values are page indexes of the stack, Busy 0, Retry 1 and Icon 2. Nothing is
    // 3 and has no page.
    enum Page { Busy, Retry, Icon, Nothing };
    void show(Page page) const
    {
        // Nothing hides the whole stack, which lets the field beside it take the full row, and
        // leaves the current page as it was.
        stack->setVisible(page != Nothing);
        if (page != Nothing)
            stack->setCurrentIndex(page);
    }
};

// Makes the three pages and names them after the key, so "trading_symbol" gives
// "trading_symbol_busy" and "trading_symbol_retry". The fixed size keeps the row from shifting
// when the page changes.
FieldEnd fieldEnd(const QString &key, QWidget *parent)
{
    FieldEnd end;
    end.stack = new QStackedWidget(parent);
    end.stack->setFixedSize(32, 32);
    // A stacked widget stretches its page to its own size, so the indicator sits in a box whose
    // layout can centre it.
    auto *busyBox = new QWidget(end.stack);
    auto *busyLayout = new QVBoxLayout(busyBox);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    end.busy = new BusyIndicator(18, 2, busyBox);
    end.busy->setObjectName(key + u"_busy"_s);
    busyLayout->addWidget(end.busy, 0, Qt::AlignCenter);
    end.retry = new QToolButton(end.stack);
    end.retry->setObjectName(key + u"_retry"_s);
    end.retry->setAutoRaise(true);
    end.retry->setCursor(Qt::PointingHandCursor);
    end.icon = new QLabel(end.stack);
    end.icon->setAlignment(Qt::AlignCenter);
    // The order of these three calls gives the pages their indexes and must match FieldEnd::Page.
    end.stack->addWidget(busyBox);
    end.stack->addWidget(end.retry);
    end.stack->addWidget(end.icon);
    return end;
}

// The label is tied to its field as buddy, so the field has to be created before its caption.
QLabel *caption(QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("role", u"muted"_s);
    label->setBuddy(buddy);
    return label;
}

QLabel *supporting(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    return label;
}
} // namespace

// Keeps the widget types out of the header. The widget pointers and the controller are owned by
// their Qt parents and are not deleted here; the API client lives in this struct and is used by
// the default channels.
struct PlaceTradeScreen::Parts
{
    AppServices &services;
    ApiClient api;
    PlaceTradeController *controller = nullptr;
    bool started = false;
    ScreenFrame *frame = nullptr;
    QToolButton *listing = nullptr;
    QLabel *symbolCaption = nullptr;
    QComboBox *symbol = nullptr;
    FieldEnd symbolEnd;
    QLabel *symbolSupport = nullptr;
    QLabel *symbolError = nullptr;
    QLabel *directionCaption = nullptr;
    QComboBox *direction = nullptr;
    QLabel *priceCaption = nullptr;
    QLineEdit *price = nullptr;
    FieldEnd priceEnd;
    QLabel *priceSupport = nullptr;
    TradeLineField entry;
    QFrame *warning = nullptr;
    QLabel *warningIcon = nullptr;
    QLabel *warningText = nullptr;
    QLabel *timeCaption = nullptr;
    QPushButton *time = nullptr;
    TradeLineField levels[4];
    TradeDescriptionField description;
    QLabel *statusCaption = nullptr;
    QComboBox *status = nullptr;
    QLabel *confidence = nullptr;
    QSlider *slider = nullptr;
    SubmitButton *place = nullptr;
};

// Passes empty channels on, so the other constructor fills in all three defaults.
PlaceTradeScreen::PlaceTradeScreen(AppServices &services, QWidget *parent)
    : PlaceTradeScreen(services, {}, parent)
{
}

// The order matters: the channels are completed, the controller takes them, build() connects to
// the controller, and retranslate() at the end gives the widgets their first texts and state.
PlaceTradeScreen::PlaceTradeScreen(AppServices &services, PlaceTradeChannels channels, QWidget *parent)
    : QWidget(parent)
    , d(new Parts{services, {}})
{
    // Each channel is checked by itself, so a test can replace just the price, for example, and
    // keep the other two defaults.
    if (!channels.fetchCoins)
        channels.fetchCoins = [this](QString token) { return fetchUserCoins(d->api, std::move(token)); };
    // Needs no token and no API client, so unlike the other two it captures nothing.
    if (!channels.readPrice)
        channels.readPrice = [](QString symbol) { return fetchFuturesTickerPrice(std::move(symbol)); };
    if (!channels.createTrade)
        channels.createTrade = [this](QString token, QByteArray body) {
            return createStrategyTrade(d->api, std::move(token), std::move(body));
        };
    d->controller = new PlaceTradeController(services.session, std::move(channels), this);
    build();
    connect(d->controller, &PlaceTradeController::changed, this, &PlaceTradeScreen::render);
    connect(d->controller, &PlaceTradeController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &PlaceTradeScreen::retranslate);
    // Ends in render(), so no separate first call of render() is needed.
    retranslate();
}

// Defined here because unique_ptr needs the complete Parts type to delete it, and the header only
// declares that type.
PlaceTradeScreen::~PlaceTradeScreen() = default;

PlaceTradeController &PlaceTradeScreen::controller() const
{
    return *d->controller;
}

void PlaceTradeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it becomes visible again; the coins are loaded on the
    // first one only.
    if (d->started)
        return;
    // Set before the call is queued, so a second show event that arrives before the load starts
    // can't queue another one.
    d->started = true;
    // After the first frame, as the coins take a request.
    QMetaObject::invokeMethod(this, [this] { d->controller->loadTradingCoins(); }, Qt::QueuedConnection);
}

void PlaceTradeScreen::build()
{
    setObjectName(u"place_trade_screen"_s);
    d->frame = new ScreenFrame(this);
    d->listing = d->frame->titleBar()->addActionButton(u"trading_listing_button"_s, Glyph::ListAlt,
                                                      [this] { openTradeListing(); });
    QVBoxLayout *body = d->frame->body();
    body->setSpacing(0);
    QWidget *column = d->frame->page()->column();
    // The handlers below copy this pointer, so they stay valid after build() has returned.
    PlaceTradeController *state = d->controller;

    d->symbol = new QComboBox(column);
    d->symbol->setObjectName(u"trading_symbol_none"_s);
    d->symbolCaption = caption(d->symbol, column);
    d->symbolEnd = fieldEnd(u"trading_symbol"_s, column);
    connect(d->symbolEnd.retry, &QToolButton::clicked, this, [state] { state->loadTradingCoins(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex() in
    // render(). Choosing the selected coin again does nothing. With no coin selected the empty
    // optional is unequal to any text, so the first choice goes through.
    connect(d->symbol, &QComboBox::activated, this, [this, state](int index) {
        const QString chosen = d->symbol->itemText(index);
        if (chosen != state->selectedSymbol())
            state->selectTradingSymbol(chosen);
    });
    auto *symbolRow = new QHBoxLayout;
    symbolRow->setSpacing(4);
    symbolRow->addWidget(d->symbol, 1);
    symbolRow->addWidget(d->symbolEnd.stack);
    d->symbolSupport = supporting(u"trading_symbol_support"_s, column);
    d->symbolError = supporting(u"trading_symbol_error"_s, column);
    d->symbolError->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    body->addWidget(d->symbolCaption);
    body->addSpacing(4);
    body->addLayout(symbolRow);
    body->addWidget(d->symbolSupport);
    body->addWidget(d->symbolError);
    body->addSpacing(16);

    d->direction = new QComboBox(column);
    d->direction->setObjectName(u"trading_direction"_s);
    d->directionCaption = caption(d->direction, column);
    // Passes on the item's data and not its text, so the stored direction doesn't depend on the
    // language.
    connect(d->direction, &QComboBox::activated, this,
            [this, state](int index) { state->setDirection(d->direction->itemData(index).toString()); });
    body->addWidget(d->directionCaption);
    body->addSpacing(4);
    body->addWidget(d->direction);
    body->addSpacing(16);

    d->price = new QLineEdit(column);
    d->price->setObjectName(u"trading_current_price"_s);
    d->price->setReadOnly(true);
    d->priceCaption = caption(d->price, column);
    d->priceEnd = fieldEnd(u"trading_current_price"_s, column);
    connect(d->priceEnd.retry, &QToolButton::clicked, this, [state] {
        // Without a selected coin there is no symbol to read a price for, and an empty optional
        // must not be dereferenced.
        if (state->selectedSymbol())
            state->refreshExchangePrice(*state->selectedSymbol());
    });
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(4);
    priceRow->addWidget(d->price, 1);
    priceRow->addWidget(d->priceEnd.stack);
    d->priceSupport = supporting(u"trading_current_price_support"_s, column);
    body->addWidget(d->priceCaption);
    body->addSpacing(4);
    body->addLayout(priceRow);
    body->addWidget(d->priceSupport);
    body->addSpacing(16);

    d->entry = tradeLineField(u"trading_entry_price"_s, true, column);
    // QLineEdit emits textEdited for the user's typing but not for setText(), so the text that
    // render() writes doesn't come back to the controller.
    connect(d->entry.edit, &QLineEdit::textEdited, this, [state](const QString &text) { state->setEntryPrice(text); });
    body->addWidget(d->entry.box);
    d->warning = new QFrame(column);
    d->warning->setObjectName(u"trading_entry_price_warning"_s);
    // The selector includes the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would also draw the border around the icon and the text inside. The alpha of 31 out of 255
    // is about 12 percent.
    d->warning->setStyleSheet(u"QFrame#trading_entry_price_warning { background-color: rgba(255, 152, 0, 31); "
                              u"border: 1px solid #FF9800; border-radius: 8px; }"_s);
    auto *warningRow = new QHBoxLayout(d->warning);
    warningRow->setContentsMargins(12, 10, 12, 10);
    warningRow->setSpacing(8);
    d->warningIcon = new QLabel(d->warning);
    d->warningIcon->setPixmap(glyphIcon(Glyph::WarningAmber, kOrange).pixmap(20, 20));
    d->warningIcon->setAlignment(Qt::AlignTop);
    d->warningText = new QLabel(d->warning);
    d->warningText->setObjectName(u"trading_entry_price_warning_text"_s);
    d->warningText->setWordWrap(true);
    warningRow->addWidget(d->warningIcon);
    warningRow->addWidget(d->warningText, 1);
    body->addSpacing(8);
    body->addWidget(d->warning);
    body->addSpacing(16);

    d->time = new QPushButton(column);
    d->time->setObjectName(u"trading_entry_time"_s);
    // The reversed direction puts the calendar icon to the right of the text.
    d->time->setLayoutDirection(Qt::RightToLeft);
    d->time->setStyleSheet(u"QPushButton { text-align: left; padding: 8px 10px; }"_s);
    d->timeCaption = caption(d->time, column);
    // The returned task is dropped, but the coroutine goes on by itself until the pickers are
    // answered.
    connect(d->time, &QPushButton::clicked, this, [this] { pickEntryTime(); });
    body->addWidget(d->timeCaption);
    body->addSpacing(4);
    body->addWidget(d->time);
    body->addSpacing(16);

    const QString keys[] = {u"trading_sl"_s, u"trading_tp"_s, u"trading_tp2"_s, u"trading_tp3"_s};
    for (int i = 0; i < 4; ++i) {
        d->levels[i] = tradeLineField(keys[i], true, column);
        // A copy made in each pass, so every handler keeps the level of its own field.
        const TradeLevel level = kLevels[i];
        connect(d->levels[i].edit, &QLineEdit::textEdited, this,
                [state, level](const QString &text) { state->setLevel(level, text); });
        body->addWidget(d->levels[i].box);
        body->addSpacing(16);
    }

    d->description = tradeDescriptionField(u"trading_description"_s, column);
    QPlainTextEdit *descriptionEdit = d->description.edit;
    // QPlainTextEdit has no signal for the user's edits alone, and textChanged also follows
    // setPlainText() in render(). The comparison stops that echo: text written from the state
    // equals the state.
    connect(descriptionEdit, &QPlainTextEdit::textChanged, this, [state, descriptionEdit] {
        if (descriptionEdit->toPlainText() != state->description())
            state->setDescription(descriptionEdit->toPlainText());
    });
    body->addWidget(d->description.box);
    body->addSpacing(16);

    d->status = new QComboBox(column);
    d->status->setObjectName(u"trading_status"_s);
    d->statusCaption = caption(d->status, column);
    connect(d->status, &QComboBox::activated, this,
            [this, state](int index) { state->setStatus(d->status->itemData(index).toString()); });
    body->addWidget(d->statusCaption);
    body->addSpacing(4);
    body->addWidget(d->status);
    body->addSpacing(16);

    d->confidence = new QLabel(column);
    d->confidence->setObjectName(u"trading_confidence"_s);
    d->slider = confidenceSlider(u"trading_confidence_slider"_s, column);
    // This signal also follows setValue() in render(), so a value that the controller already
    // holds is not sent back.
    connect(d->slider, &QSlider::valueChanged, this, [state](int value) {
        if (value != state->confidence())
            state->setConfidence(value);
    });
    body->addWidget(d->confidence);
    body->addWidget(d->slider);
    body->addSpacing(8);

    d->place = new SubmitButton(u"trading_place_button"_s, column);
    d->place->setProperty("role", u"primary"_s);
    connect(d->place, &QPushButton::clicked, this, [state] { state->submitTrade(); });
    body->addWidget(d->place);
    body->addSpacing(16);
}

// Runs once at construction and again whenever the locale settings report a change. It sets only
// what depends on the language and leaves the rest to render().
void PlaceTradeScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    d->frame->setTitle(tradeText::tradingTitle(l10n));
    d->listing->setToolTip(tradeText::listingTitle(l10n));
    d->listing->setAccessibleName(tradeText::listingTitle(l10n));
    d->symbolCaption->setText(tradeText::symbol(l10n));
    d->symbol->setAccessibleName(tradeText::symbol(l10n));
    d->symbolEnd.retry->setToolTip(tradeText::retry(l10n));
    d->directionCaption->setText(tradeText::directionLabel(l10n));
    d->direction->setAccessibleName(tradeText::directionLabel(l10n));
    // The item texts are translated, so the items are made anew, which loses the choice. With a
    // short trade chosen, refilling leaves index 0, long, as the current item, and render() then
    // sets index 1 from the controller's value.
    d->direction->clear();
    for (const QString &value : {kTradeLong, kTradeShort})
        d->direction->addItem(tradeText::direction(l10n, value), value);
    d->priceCaption->setText(tradeText::currentPrice(l10n));
    d->price->setAccessibleName(tradeText::currentPrice(l10n));
    d->priceEnd.retry->setToolTip(tradeText::retry(l10n));
    d->entry.setCaption(tradeText::entryPrice(l10n));
    d->timeCaption->setText(tradeText::entryTime(l10n));
    d->time->setAccessibleName(tradeText::entryTime(l10n));
    // In the order of kLevels, as the loop below pairs captions and fields by index.
    const QString levelCaptions[] = {tradeText::stopLoss(l10n), tradeText::takeProfit(l10n),
                                     tradeText::takeProfit2(l10n), tradeText::takeProfit3(l10n)};
    for (int i = 0; i < 4; ++i)
        d->levels[i].setCaption(levelCaptions[i]);
    d->description.caption->setText(tradeText::description(l10n));
    d->description.edit->setAccessibleName(tradeText::description(l10n));
    d->statusCaption->setText(tradeText::status(l10n));
    d->status->setAccessibleName(tradeText::status(l10n));
    // Loses the choice just as for the direction, and render() restores it by the item's data.
    d->status->clear();
    d->status->addItem(tradeText::statusOpen(l10n), u"open"_s);
    d->status->addItem(tradeText::statusClosed(l10n), u"closed"_s);
    d->place->setText(tradeText::placeTrade(l10n));
    // Keeps the part before the first colon, so a text like "Confidence: 80%" would give the name
    // "Confidence"; the slider reports its value itself. A text without a colon is kept whole.
    d->slider->setAccessibleName(tradeText::confidence(l10n, d->controller->confidence()).section(u':', 0, 0));
    render();
}

// Writes the full state each time, as changed() doesn't say what is new. Running it twice on the
// same state gives the same form.
void PlaceTradeScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    const PlaceTradeController &state = *d->controller;

    // The coins' drop-down, rebuilt under a key that names the selection.
    d->symbol->setObjectName(u"trading_symbol_"_s + state.selectedSymbol().value_or(u"none"_s));
    // The shown items are compared with the coins first, so a change elsewhere, such as a new
    // price, doesn't rebuild the list.
    QStringList shown;
    for (int i = 0; i < d->symbol->count(); ++i)
        shown.append(d->symbol->itemText(i));
    if (shown != state.coins()) {
        d->symbol->clear();
        d->symbol->addItems(state.coins());
    }
    // An index of -1 selects nothing and lets the placeholder show. It results both when no coin
    // is selected and when the selected one is not in the list.
    d->symbol->setCurrentIndex(state.selectedSymbol() ? int(state.coins().indexOf(*state.selectedSymbol())) : -1);
    d->symbol->setPlaceholderText(tradeText::symbol(l10n));
    d->symbol->setEnabled(!state.coinsLoading() && !state.coinsFailed() && !state.coins().isEmpty());
    d->symbolEnd.retry->setIcon(glyphIcon(Glyph::Refresh, theme.onSurfaceVariant));
    // Loading is tested before failure, so a running load shows the indicator even if the failure
    // flag is still set.
    d->symbolEnd.show(state.coinsLoading() ? FieldEnd::Busy : state.coinsFailed() ? FieldEnd::Retry : FieldEnd::Nothing);
    // Failure is tested before the empty list, because after a failed load an empty list doesn't
    // mean that the user has no coins. During a load an empty list isn't reported either.
    const QString symbolSupport = state.coinsFailed() ? tradeText::coinsFailed(l10n)
                                  : (!state.coinsLoading() && state.coins().isEmpty()) ? tradeText::noCoins(l10n)
                                                                                        : QString();
    d->symbolSupport->setText(symbolSupport);
    d->symbolSupport->setVisible(!symbolSupport.isEmpty());
    d->symbolError->setText(state.symbolCheck() ? tradeText::check(l10n, *state.symbolCheck()) : QString());
    d->symbolError->setVisible(state.symbolCheck().has_value());

    // The value is looked up by the items' data; one that no item carries gives -1 and an empty
    // box.
    d->direction->setCurrentIndex(d->direction->findData(state.direction()));
    d->price->setText(state.currentPriceText());
    d->priceEnd.retry->setIcon(glyphIcon(Glyph::Refresh, theme.onSurfaceVariant));
    d->priceEnd.icon->setPixmap(accountIcon(AccountIcon::Lock, theme.onSurfaceVariant).pixmap(18, 18));
    // Same order as for the coins, but the resting state shows a lock, since this field can't be
    // edited.
    d->priceEnd.show(state.priceLoading() ? FieldEnd::Busy : state.priceFailed() ? FieldEnd::Retry : FieldEnd::Icon);
    d->priceSupport->setText(state.priceFailed() ? tradeText::priceUnavailable(l10n) : tradeText::liveReference(l10n));

    // Calling setText() moves the cursor to the end. Skipping it when the text already matches
    // lets the user type in the middle of a number.
    if (d->entry.edit->text() != state.entryPrice())
        d->entry.edit->setText(state.entryPrice());
    d->entry.setMessage(state.entryCheck() ? tradeText::check(l10n, *state.entryCheck()) : QString());
    const std::optional<EntryDeviation> deviation = state.entryDeviation();
    d->warning->setVisible(deviation.has_value());
    // The optional may only be read when it has a value; otherwise the old text stays in the
    // hidden box.
    if (deviation)
        d->warningText->setText(tradeText::deviation(l10n, *deviation));

    d->time->setIcon(glyphIcon(Glyph::CalendarToday, theme.onSurfaceVariant));
    // The T between date and time becomes a space. In the prompt each ampersand is doubled,
    // because a button takes a single one as the mark of a shortcut key: "Date & time" would lose
    // its ampersand.
    d->time->setText(state.entryTime() ? formatEntryTime(*state.entryTime()).replace(u'T', u' ')
                                       : tradeText::selectEntryTime(l10n).replace(u'&', u"&&"_s));

    // Each level follows the entry price: the text is written only if it differs, and an empty
    // message stands for a check with nothing to report.
    for (int i = 0; i < 4; ++i) {
        const TradeLevel level = kLevels[i];
        if (d->levels[i].edit->text() != state.level(level))
            d->levels[i].edit->setText(state.level(level));
        d->levels[i].setMessage(state.levelCheck(level) ? tradeText::check(l10n, *state.levelCheck(level)) : QString());
    }
    // Calling setPlainText() resets the cursor and the undo history, so it is left out while the
    // user's own text matches the state.
    if (d->description.edit->toPlainText() != state.description())
        d->description.edit->setPlainText(state.description());
    d->status->setCurrentIndex(d->status->findData(state.status()));
    d->confidence->setText(tradeText::confidence(l10n, state.confidence()));
    if (d->slider->value() != state.confidence())
        d->slider->setValue(int(state.confidence()));
    d->place->setIcon(glyphIcon(Glyph::AddChart, theme.onPrimary));
    // While a trade is being sent, the button shows that it is busy and is disabled, so a second
    // click can't start another submission.
    d->place->setBusy(state.submitting());
    d->place->setEnabled(!state.submitting());
}

// Asks for a day and then a time, and stores them only when both have been given. Cancelling
// either picker leaves the earlier entry time as it was.
QCoro::Task<> PlaceTradeScreen::pickEntryTime()
{
    // The screen may be destroyed while a picker is open, and the coroutine would then resume with
    // a dangling this. The guarded pointer turns null in that case, so it is tested after each
    // wait before any member is used.
    QPointer<PlaceTradeScreen> self(this);
    const QDate today = QDate::currentDate();
    const std::optional<QDateTime> current = d->controller->entryTime();
    QDate initial = current ? current->date() : today;
    // The last day offered is 1 January of next year. It is later than today on every day of the
    // year, so the bounds given to std::clamp are in order.
    const QDate last(today.year() + 1, 1, 1);
    // A stored day in the past is raised to today, so that the picker opens on a day within its
    // range.
    initial = std::clamp(initial, today, last);
    QCoro::Task<std::optional<QDate>> pickingDay = pickDate(initial, today, last);
    const std::optional<QDate> day = co_await std::move(pickingDay);
    if (!self || !day)
        co_return;
    // Starts from the stored time if there is one, even when the day has just been changed, and
    // otherwise from the present time.
    QCoro::Task<std::optional<QTime>> pickingTime = pickTime(current ? current->time() : QTime::currentTime());
    const std::optional<QTime> time = co_await std::move(pickingTime);
    if (!self || !time)
        co_return;
    // Builds the time from hour and minute alone, so 14:35:47 is stored as 14:35:00.
    d->controller->setEntryTime(QDateTime(*day, QTime(time->hour(), time->minute())));
}

void PlaceTradeScreen::openTradeListing()
{
    // Without a current navigator the button does nothing, and no listing screen is created that
    // nobody would take.
    if (Navigator *navigator = Navigator::current())
        navigator->push(new TradeListingScreen(d->services));
}

} // namespace vantorel
