/*
 * Lays out the alert form once, then redraws it as a whole from a separate state object. Input
 * travels from the widgets into PriceAlertSheetState, which answers with changed, handled by
 * render(), or with priceTextReplaced, handled by takePriceText(). The price field's text is kept
 * out of render(), so a live price update does not disturb someone who is typing. Creating,
 * deleting and choosing a frequency are coroutines that can outlast the screen, so they hold a
 * QPointer to it and check that pointer before they touch members again after a wait.
 */
#include "alerts/price_alert_sheet.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/all_price_alerts_screen.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_alert_sheet_frequency.h"
#include "alerts/price_alert_sheet_state.h"
#include "alerts/price_alert_sheet_texts.h"
#include "alerts/price_alert_tile_icons.h"
#include "alerts/price_alert_tile_list.h"
#include "alerts/price_alert_tile_texts.h"
#include "alerts/price_text.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/submit_button.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kFarAwayAmber = QColor::fromRgba(0xFFFFA726);
constexpr int kIconSize = 22;
constexpr int kCreateHeight = 48;
constexpr int kScrollUpMs = 250;

// Plain text format keeps a "<" in a message from being read as markup. Wrapping is on by default
// here; the short one-line labels switch it off after the call.
QLabel *plainLabel(QWidget *parent, const QString &key = {})
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The icon and tooltip are left to render(), because the icon colour follows the theme.
QToolButton *iconButton(const QString &key, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setProperty("role", u"icon"_s);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// The state fills its first price text in its own constructor, before anything is connected to it,
// so that signal can't be relied on here. The field and the rest of the screen are therefore
// filled by hand at the end. The service is held by reference and must outlive the sheet.
PriceAlertSheet::PriceAlertSheet(PriceAlertService &service, QString symbol, std::optional<double> openingPrice,
                                 QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_state(new PriceAlertSheetState(service, std::move(symbol), openingPrice, this))
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"price-alert-sheet"_s);
    build();
    connect(m_state, &PriceAlertSheetState::changed, this, &PriceAlertSheet::render);
    connect(m_state, &PriceAlertSheetState::priceTextReplaced, this, &PriceAlertSheet::takePriceText);
    takePriceText();
    render();
}

// The state is a child object, so it is destroyed with the sheet, and its destructor ends the
// price watch.
PriceAlertSheet::~PriceAlertSheet() = default;

// Creates and wires the widgets once; texts, icons and visibility that depend on the state or
// theme come from render(). The order of the addWidget calls is the order on screen.
void PriceAlertSheet::build()
{
    m_frame->setTitle(m_state->symbol());
    m_allAlerts = new QPushButton(m_frame->titleBar());
    m_allAlerts->setObjectName(u"price-alerts-all"_s);
    m_allAlerts->setProperty("role", u"text"_s);
    m_allAlerts->setCursor(Qt::PointingHandCursor);
    if (auto *bar = qobject_cast<QHBoxLayout *>(m_frame->titleBar()->layout()))
        bar->addWidget(m_allAlerts);
    connect(m_allAlerts, &QPushButton::clicked, this, &PriceAlertSheet::openAllAlerts);

    QWidget *column = m_frame->page()->column();
    QVBoxLayout *body = m_frame->body();

    m_current = plainLabel(column, u"price-alert-current"_s);
    QFont big = m_current->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_current->setFont(big);
    m_current->setAlignment(Qt::AlignCenter);
    body->addWidget(m_current);

    auto *direction = new QWidget(column);
    direction->setObjectName(u"price-alert-direction"_s);
    auto *directionRow = new QHBoxLayout(direction);
    directionRow->setContentsMargins(0, 0, 0, 0);
    directionRow->setSpacing(6);
    m_directionIcon = new QLabel(direction);
    m_directionIcon->setFixedSize(kIconSize, kIconSize);
    m_direction = plainLabel(direction);
    m_direction->setWordWrap(false);
    directionRow->addStretch(1);
    directionRow->addWidget(m_directionIcon);
    directionRow->addWidget(m_direction);
    directionRow->addStretch(1);
    body->addWidget(direction);

    auto *priceRow = new QHBoxLayout();
    priceRow->setSpacing(8);
    m_minus = iconButton(u"price-alert-minus"_s, column);
    m_plus = iconButton(u"price-alert-plus"_s, column);
    m_priceIcon = new QLabel(column);
    m_priceIcon->setFixedSize(kIconSize, kIconSize);
    m_price = new QLineEdit(column);
    m_price->setObjectName(u"price-alert-price"_s);
    m_price->setAlignment(Qt::AlignCenter);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The pattern limits the characters, not the number: an empty field and "1.2.3" both pass.
    // Whether the text is a usable price is decided by typedAlertPrice() in the state.
    m_price->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), m_price));
    // Lets eventFilter() turn the Up and Down keys in this field into price steps.
    m_price->installEventFilter(this);
    priceRow->addWidget(m_minus);
    priceRow->addWidget(m_priceIcon);
    priceRow->addWidget(m_price, 1);
    priceRow->addWidget(m_plus);
    body->addLayout(priceRow);
    connect(m_minus, &QToolButton::clicked, m_state, &PriceAlertSheetState::stepDown);
    connect(m_plus, &QToolButton::clicked, m_state, &PriceAlertSheetState::stepUp);
    // textEdited fires for the user's edits but not for setText(), so a price written by
    // takePriceText() does not come back as typed input.
    connect(m_price, &QLineEdit::textEdited, m_state, &PriceAlertSheetState::typePriceText);
    // Return does not go through the Create button, so its disabled state gives no protection here
    // and canCreate() has to be asked directly.
    connect(m_price, &QLineEdit::returnPressed, this, [this] {
        if (m_state->canCreate())
            createAlert();
    });

    m_farAway = new QWidget(column);
    m_farAway->setObjectName(u"price-alert-far-away"_s);
    auto *farRow = new QHBoxLayout(m_farAway);
    farRow->setContentsMargins(0, 0, 0, 0);
    farRow->setSpacing(6);
    m_farAwayIcon = new QLabel(m_farAway);
    m_farAwayIcon->setFixedSize(18, 18);
    // The amber is fixed rather than taken from the theme, so the icon and text colour are set
    // once here and not in render().
    m_farAwayIcon->setPixmap(alertIcon(AlertIcon::Warning, kFarAwayAmber).pixmap(18, 18));
    m_farAwayText = plainLabel(m_farAway);
    m_farAwayText->setStyleSheet(u"color: %1;"_s.arg(kFarAwayAmber.name()));
    farRow->addWidget(m_farAwayIcon, 0, Qt::AlignTop);
    farRow->addWidget(m_farAwayText, 1);
    body->addWidget(m_farAway);

    m_problem = plainLabel(column, u"price-alert-problem"_s);
    m_problem->setProperty("role", u"error"_s);
    body->addWidget(m_problem);

    auto *sliderRow = new QHBoxLayout();
    sliderRow->setSpacing(8);
    m_slider = new QSlider(Qt::Horizontal, column);
    m_slider->setObjectName(u"price-alert-slider"_s);
    // One slider unit is one whole percent away from the current price, with 0 in the middle. The
    // state clamps its percent to the same limit, so a typed price far outside the range rests at
    // an end.
    m_slider->setRange(-int(PriceAlertSheetState::kPercentLimit), int(PriceAlertSheetState::kPercentLimit));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_sliderLabel = plainLabel(column, u"price-alert-slider-label"_s);
    m_sliderLabel->setWordWrap(false);
    // Room for a wide label is reserved in advance, so the slider does not change length as the
    // label goes from "0%" to "+10%".
    m_sliderLabel->setMinimumWidth(m_sliderLabel->fontMetrics().horizontalAdvance(u"+10%"_s) + 4);
    m_sliderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_sliderLabel);
    body->addLayout(sliderRow);
    // valueChanged also fires when code sets the value, which is why render() blocks the slider's
    // signals while it moves the handle.
    connect(m_slider, &QSlider::valueChanged, m_state, &PriceAlertSheetState::slideTo);

    m_frequencyTitle = plainLabel(column, u"price-alert-frequency-title"_s);
    m_frequencyTitle->setProperty("role", u"title"_s);
    body->addWidget(m_frequencyTitle);
    m_frequency = new QPushButton(column);
    m_frequency->setObjectName(u"price-alert-frequency"_s);
    m_frequency->setCursor(Qt::PointingHandCursor);
    m_frequency->setLayoutDirection(Qt::RightToLeft); // the chevron at the trailing side
    m_frequency->setStyleSheet(u"QPushButton { text-align: left; }"_s);
    body->addWidget(m_frequency);
    // The returned task is dropped on purpose here and for the other buttons: a QCoro task starts
    // at once and runs on without its handle.
    connect(m_frequency, &QPushButton::clicked, this, [this] { chooseFrequency(); });

    m_create = new SubmitButton(u"price-alert-create"_s, column);
    m_create->setFixedHeight(kCreateHeight);
    body->addWidget(m_create);
    connect(m_create, &QPushButton::clicked, this, [this] { createAlert(); });

    m_note = plainLabel(column, u"price-alert-note"_s);
    m_note->setProperty("role", u"muted"_s);
    body->addWidget(m_note);

    auto *listHeader = new QHBoxLayout();
    m_currentAlerts = plainLabel(column, u"price-alerts-current-title"_s);
    m_currentAlerts->setProperty("role", u"title"_s);
    m_deleteAll = new QPushButton(column);
    m_deleteAll->setObjectName(u"price-alerts-delete-all"_s);
    m_deleteAll->setProperty("role", u"text"_s);
    m_deleteAll->setCursor(Qt::PointingHandCursor);
    listHeader->addWidget(m_currentAlerts, 1);
    listHeader->addWidget(m_deleteAll);
    body->addLayout(listHeader);
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { deleteAll(); });

    // The callback passes an alert from the list back into the form above through loadAlert().
    m_list = new PriceAlertTileList(m_service, false, [this](const PriceAlert &alert) { loadAlert(alert); }, column);
    m_list->setObjectName(u"price-alerts-list"_s);
    body->addWidget(m_list);
    m_empty = plainLabel(column, u"price-alerts-empty"_s);
    m_empty->setProperty("role", u"muted"_s);
    body->addWidget(m_empty);
}

// Equal text is left alone because setText() would move the cursor to the end and clear the
// selection and undo history, even with nothing to change.
void PriceAlertSheet::takePriceText()
{
    if (m_price->text() == m_state->priceText())
        return;
    m_price->setText(m_state->priceText());
    m_price->setCursorPosition(int(m_price->text().size()));
}

// Redraws everything but the price field's text from the state. It runs on each change of the
// state and on theme changes, so it must stay repeatable and must not alter the state, or it would
// call itself again through changed.
void PriceAlertSheet::render()
{
    if (!m_list) // a restyle while the screen is being built
        return;
    const ThemeTokens &t = appliedTheme();
    const MarketColors colors = marketColorsOf(this);
    const bool up = m_state->isUp();
    // The market colours decide which of the two theme colours stands for a rise and which for a
    // fall. The one picked paints both trend icons and the slider.
    const QColor tone = up ? colors.risingColor(t.success, t.error) : colors.fallingColor(t.success, t.error);
    const QIcon trend = alertIcon(up ? AlertIcon::TrendingUp : AlertIcon::TrendingDown, tone);

    m_allAlerts->setText(alertTileText::allAlerts());
    const std::optional<double> current = m_state->currentSheetPrice();
    m_current->setText(current ? formatPrice(*current) : u"-"_s);
    m_directionIcon->setPixmap(trend.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_direction->setText(alertSheetText::direction(up));
    m_direction->setProperty("trend", up ? u"rising"_s : u"falling"_s);
    // A style sheet rule that selects on a dynamic property is not evaluated again when the
    // property changes, so the label is polished by hand.
    m_direction->style()->polish(m_direction);
    m_priceIcon->setPixmap(trend.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_minus->setIcon(alertIcon(AlertIcon::Remove, t.onSurface));
    m_minus->setToolTip(alertSheetText::decreasePrice());
    m_plus->setIcon(alertIcon(AlertIcon::Add, t.onSurface));
    m_plus->setToolTip(alertSheetText::increasePrice());

    const std::optional<QString> problem = m_state->shownProblemText();
    const std::optional<int> farAway = m_state->farAwayPercent();
    // The hint takes part in the layout only while there is a percentage to tell; its text is left
    // as it was when hidden.
    m_farAway->setVisible(farAway.has_value());
    if (farAway)
        m_farAwayText->setText(alertSheetText::farAway(*farAway));
    m_problem->setVisible(problem.has_value());
    m_problem->setText(problem.value_or(QString()));

    {
        // Without the blocker the rounded handle position would return as user input. With a
        // current price of 100 and 103.4 typed, the percent is 3.4 and the handle goes to 3;
        // slideTo(3) would then overwrite the typed price with 103.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(std::lround(m_state->percent())));
    }
    m_slider->setEnabled(m_state->sliderEnabled());
    // %1 is the trend colour for the handle and the part before it, %2 the groove, and %3 replaces
    // the trend colour while the slider is disabled.
    const QString sliderStyle = (u"QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                            "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                            "QSlider::handle:horizontal { width: 16px; margin: -6px 0; border-radius: 8px; background: %1; }"
                            "QSlider::sub-page:horizontal:disabled, QSlider::handle:horizontal:disabled { background: %3; }"_s
                                .arg(tone.name(), t.surfaceContainerHighest.name(), t.outline.name()));
    // Setting a style sheet makes Qt restyle the widget, so it is skipped for the frequent redraws
    // in which the colours stay the same.
    if (m_slider->styleSheet() != sliderStyle)
        m_slider->setStyleSheet(sliderStyle);
    m_sliderLabel->setText(m_state->sliderLabel());

    m_frequencyTitle->setText(alertSheetText::frequency());
    m_frequencyTitle->setToolTip(alertSheetText::frequencyTooltip());
    m_frequency->setText(alertTileText::frequencyLabel(m_state->frequency()));
    m_frequency->setIcon(alertIcon(AlertIcon::ChevronDown, t.onSurfaceVariant));

    m_create->setText(alertSheetText::createAlert());
    m_create->setBusy(m_state->isBusy());
    m_create->setEnabled(m_state->canCreate());
    m_note->setText(alertSheetText::savedNote());

    // One snapshot feeds the list and the three visibility choices below, so the list and the "no
    // alerts" text are not shown together.
    const QList<PriceAlert> alerts = m_state->alerts();
    m_currentAlerts->setText(alertSheetText::currentAlerts());
    m_deleteAll->setText(alertSheetText::deleteAll());
    m_deleteAll->setVisible(!alerts.isEmpty());
    m_list->setAlerts(alerts);
    m_list->setVisible(!alerts.isEmpty());
    m_empty->setText(alertSheetText::noAlertsForCoin());
    m_empty->setVisible(alerts.isEmpty());
}

// Sends the form to the service and reports the outcome. The guard refuses a missing price and a
// second call while one is running; the further checks of canCreate() are left to the callers in
// this screen.
QCoro::Task<> PriceAlertSheet::createAlert()
{
    QPointer self(this);
    if (!m_state->typedAlertPrice() || m_state->isBusy())
        co_return;
    // The answer is told through the messenger of the moment it started, also after a close.
    QPointer<Messenger> messenger(Messenger::current());
    // These values are copied into the coroutine's frame, so they stay valid for the whole request
    // even if the sheet is closed meanwhile.
    PriceAlertService &service = m_service;
    const PriceAlertFrequency frequency = m_state->frequency();
    const bool isUp = m_state->isUp();
    const QString symbol = m_state->symbol();
    const QString price = m_state->priceTextToSend();
    // Set before the request starts, so a second click during the wait stops at the guard above
    // and render() disables the button.
    m_state->setBusy(true);
    bool failed = false;
    try {
        QCoro::Task<> adding = service.addAlert(frequency, isUp, symbol, price);
        co_await std::move(adding);
    } catch (...) {
        // A failure becomes a flag because the buttons drop the task, leaving nobody to receive an
        // exception. It also lets the busy state be cleared on both paths.
        failed = true;
    }
    if (messenger)
        messenger->tell(failed ? alertTileText::couldNotSave() : alertSheetText::alertCreated());
    // The message above needs no sheet, but the state belongs to it, so the pointer is checked
    // between the two.
    if (!self)
        co_return;
    m_state->setBusy(false);
}

// Asks first, then deletes the symbol's alerts. Success is silent; only a failure is told. Nothing
// of the sheet is used after the deletion, so one check of the pointer, after the dialog, is
// enough.
QCoro::Task<> PriceAlertSheet::deleteAll()
{
    QPointer self(this);
    const QString symbol = m_state->symbol();
    QCoro::Task<int> asking = showModalDialog({.key = u"price-alerts-delete-all-dialog"_s,
                                                .title = alertSheetText::deleteAllQuestion(symbol),
                                                .mainAction = alertSheetText::deleteAll(),
                                                .dismissAction = alertSheetText::cancel()});
    const int answer = co_await std::move(asking);
    if (!self || answer != QDialog::Accepted)
        co_return;
    PriceAlertService &service = m_service;
    bool failed = false;
    try {
        QCoro::Task<> deleting = service.deleteAlertsForSymbol(symbol);
        co_await std::move(deleting);
    } catch (...) {
        failed = true;
    }
    if (failed)
        Messenger::tellCurrent(alertTileText::couldNotSave());
}

// The window width is passed on so the chooser can pick its layout. Closing it without a choice
// leaves the frequency as it was.
QCoro::Task<> PriceAlertSheet::chooseFrequency()
{
    QPointer self(this);
    QCoro::Task<std::optional<PriceAlertFrequency>> asking =
        PriceAlertFrequencyChooser::ask(m_state->frequency(), window()->width());
    const std::optional<PriceAlertFrequency> chosen = co_await std::move(asking);
    if (!self)
        co_return;
    if (chosen)
        m_state->setFrequency(*chosen);
}

void PriceAlertSheet::openAllAlerts()
{
    if (Navigator *navigator = Navigator::current())
        navigator->push(new AllPriceAlertsScreen(m_service));
}

// Puts an existing alert into the form and scrolls to the top, where the form is, since the list
// sits below it.
void PriceAlertSheet::loadAlert(const PriceAlert &alert)
{
    m_state->loadAlert(alert);
    QScrollBar *bar = m_frame->page()->verticalScrollBar();
    // No start value is set, so the animation begins at the current scroll position. The bar is
    // its parent, so it can't outlive the bar, and otherwise it deletes itself when it stops.
    auto *scroll = new QPropertyAnimation(bar, "value", bar);
    scroll->setDuration(kScrollUpMs);
    scroll->setEasingCurve(QEasingCurve::OutCubic);
    scroll->setEndValue(0);
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

// Up and Down step the price just as the plus and minus buttons do. Returning true keeps the key
// from the field; other keys go on to it as usual.
bool PriceAlertSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_price && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (key == Qt::Key_Up)
                m_state->stepUp();
            else
                m_state->stepDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Icon and slider colours are fixed when render() draws them, so a new theme needs a fresh run.
// Such an event can also arrive during build(), which render() handles by returning early.
void PriceAlertSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace vantorel
