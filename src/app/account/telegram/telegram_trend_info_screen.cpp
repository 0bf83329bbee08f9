/*
 * Builds a page that mirrors the state of one controller and sends the user's input back to it.
 * Typing, card clicks and the submit button call the controller, whose changed signal leads to
 * render, which copies the whole state into the widgets again. The widgets therefore keep no state
 * of their own that matters beyond what the controller holds. Texts and colour-dependent icons are
 * set apart from that, in retranslate, which runs on a language or theme change and ends with a
 * render. The widgets are built once in the constructor, before either of these first runs.
 */
#include "account/telegram/telegram_trend_info_screen.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "foundation/widgets/tinted_icon.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/text_input.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_invite_dialog.h"
#include "account/telegram/telegram_samples_dialog.h"
#include "account/telegram/telegram_service_card.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"
#include "account/telegram/telegram_trend_info_controller.h"
#include "account/telegram/telegram_unsubscribe_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kColumnWidth = 640;
constexpr int kIconSize = 18;

QIcon atSignIcon(const QColor &color)
{
    // The pixmap has twice the logical size, 36 by 36 pixels for an 18 by 18 icon, so it stays
    // sharp on high-density displays. The ratio has to be set before the painter is opened; from
    // then on all coordinates are logical, from 0 to 18.
    QPixmap pixmap(QSize(kIconSize, kIconSize) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, u"@"_s);
    return QIcon(pixmap);
}

// A paper plane, the usual "send" mark.
QIcon sendIcon(const QColor &color)
{
    QPixmap pixmap(QSize(kIconSize, kIconSize) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plane;
    plane.moveTo(2, 3);
    plane.lineTo(16, 9);
    plane.lineTo(2, 15);
    // The inner point at (4.5, 9) cuts the notch into the tail; without it the shape would be a
    // plain triangle.
    plane.lineTo(4.5, 9);
    plane.closeSubpath();
    painter.fillPath(plane, color);
    return QIcon(pixmap);
}

QString submitLabel(TelegramSubmitButton::Label label, const AppLocalizations &l10n)
{
    // There is no default case, so a compiler that checks enum switches can report a label added
    // later. Request leaves the switch and shares the final return, which also covers a value
    // outside the enum.
    switch (label) {
    case TelegramSubmitButton::Label::Preparing: return telegramText::preparingInvites(l10n);
    case TelegramSubmitButton::Label::Subscribed: return telegramText::subscribed(l10n);
    case TelegramSubmitButton::Label::Request: break;
    }
    return telegramText::requestSubscription(l10n);
}
} // namespace

TelegramTrendInfoScreen::TelegramTrendInfoScreen(AppServices &services, QWidget *parent,
                                                 ExternalLinkOpener::Launcher launcher)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new TelegramTrendInfoController(services.session, std::move(launcher), this))
{
    setObjectName(u"telegram_trend_info_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(m_titleBar);

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_loadingPage = new QWidget(body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    auto *progress = new BusyIndicator(36, 3, m_loadingPage);
    progress->setObjectName(u"telegram-trend-loading"_s);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loadingPage);
    m_formPage = new QWidget(body);
    m_stack->addWidget(m_formPage);
    layout->addWidget(body, 1);
    // Must come before retranslate and render, which use the form's widgets without null checks.
    buildForm();

    m_controller->setConfirmUnsubscribe(confirmTelegramUnsubscribe);
    // The controller stores this function, and the guarded pointer in it turns null once the
    // controller is destroyed instead of dangling.
    m_controller->setShowInvites([controller = QPointer(m_controller)](QList<TelegramInvite> invites) {
        return showTelegramInvites(std::move(invites), controller);
    });
    connect(m_controller, &TelegramTrendInfoController::changed, this, &TelegramTrendInfoScreen::render);
    connect(m_controller, &TelegramTrendInfoController::messageRequested, this, &Messenger::tellCurrent);
    connect(&services.locale, &LocaleSettings::changed, this, &TelegramTrendInfoScreen::retranslate);
    // A theme change needs the full pass too, because the icons are pixmaps with their colour
    // painted in.
    connect(&services.theme, &ThemeSettings::changed, this, &TelegramTrendInfoScreen::retranslate);
    retranslate();
    render();
    // Loading starts only after the signals above are connected, so its changes and messages reach
    // the page.
    runAfterFrame(this, [this] { m_controller->load(); });
}

TelegramTrendInfoScreen::~TelegramTrendInfoScreen() = default;

void TelegramTrendInfoScreen::buildForm()
{
    auto *outer = new QVBoxLayout(m_formPage);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_page = new FormPage(kColumnWidth, m_formPage);
    outer->addWidget(m_page, 1);
    QWidget *column = m_page->column();
    QVBoxLayout *form = m_page->columnLayout();

    m_intro = new QLabel(column);
    m_intro->setTextFormat(Qt::PlainText);
    m_intro->setWordWrap(true);
    form->addWidget(m_intro);
    form->addSpacing(16);

    m_usernameCaption = fieldCaption(column);
    m_username = new TextInput(u"telegram-trend-id"_s, std::nullopt,
                               Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin, column);
    // Added with an empty icon to reserve the place; retranslate finds it as the field's first
    // action and paints it in the current colour.
    m_username->addAction(QIcon(), QLineEdit::LeadingPosition);
    // textEdited fires only for the user's edits, not for setText, so the text that render writes
    // does not come back to the controller as input.
    connect(m_username, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller->setUsername(text); });
    connect(m_username, &QLineEdit::returnPressed, this, [this] { m_controller->submitTelegramRequest(); });
    form->addWidget(captionedField(m_usernameCaption, m_username, column));
    m_usernameError = new QLabel(column);
    m_usernameError->setObjectName(u"telegram-trend-id-error"_s);
    m_usernameError->setTextFormat(Qt::PlainText);
    m_usernameError->setWordWrap(true);
    m_usernameError->setProperty("role", u"error"_s);
    form->addWidget(m_usernameError);
    form->addSpacing(16);

    for (const TelegramService &service : telegramServices()) {
        auto *card = new TelegramServiceCard(service, column);
        // The handlers outlive this loop, so they capture their own copy of the key.
        const QString key = service.key.toString();
        // Rendering right after the call makes the card show the selection the controller actually
        // holds, whatever the click asked for.
        connect(card, &TelegramServiceCard::toggleRequested, this,
                [this, key](bool selected) { m_controller->setSelected(key, selected); render(); });
        connect(card, &TelegramServiceCard::viewSamplesRequested, this, [key] { showTelegramSamples(key); });
        connect(card, &TelegramServiceCard::unsubscribeRequested, this,
                [this, key] { m_controller->unsubscribeTelegramService(key); });
        form->addWidget(card);
        form->addSpacing(12);
        // Cards are kept in the order of telegramServices(), since render matches the two by
        // index.
        m_cards.push_back(card);
    }

    m_note = new QLabel(column);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setProperty("role", u"muted"_s);
    QFont small = m_note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_note->setFont(small);
    form->addWidget(m_note);
    form->addStretch(1);

    // The request button stays below the scrolling form.
    auto *bar = new QWidget(m_formPage);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(FormPage::kMargin, 8, FormPage::kMargin, FormPage::kMargin);
    m_submit = new QPushButton(bar);
    m_submit->setObjectName(u"telegram-trend-submit"_s);
    m_submit->setProperty("role", u"primary"_s);
    m_submit->setMinimumHeight(44);
    // The busy indicator is a child of the button but in no layout, so the filter is needed to
    // move it when the button changes size.
    m_submit->installEventFilter(this);
    connect(m_submit, &QPushButton::clicked, this, [this] { m_controller->submitTelegramRequest(); });
    m_submitBusy = new BusyIndicator(16, 2, m_submit);
    m_submitBusy->setObjectName(u"telegram-trend-submit-progress"_s);
    m_submitBusy->hide();
    barLayout->addWidget(m_submit);
    outer->addWidget(bar);
}

void TelegramTrendInfoScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_titleBar->setTitle(telegramText::screenTitle(l10n));
    m_intro->setText(telegramText::introduction(l10n));
    m_usernameCaption->setText(telegramText::usernameLabel(l10n));
    m_username->setAccessibleName(m_usernameCaption->text());
    m_username->setPlaceholderText(telegramText::usernameHint(l10n));
    // value(0) gives null for an empty list, so a field without actions is skipped.
    if (QAction *leading = m_username->actions().value(0))
        leading->setIcon(atSignIcon(accountIconColor()));
    m_note->setText(telegramText::privacyNote(l10n));
    for (TelegramServiceCard *card : m_cards)
        card->retranslate();
    render();
}

void TelegramTrendInfoScreen::render()
{
    const TelegramTrendInfoController &state = *m_controller;
    m_stack->setCurrentWidget(state.isLoading() ? m_loadingPage : m_formPage);
    // Writing only a differing text keeps the cursor in place while the user types; setText would
    // move it to the end and clear the undo history.
    if (m_username->text() != state.username())
        m_username->setText(state.username());
    m_usernameError->setText(state.usernameError().value_or(QString()));
    m_usernameError->setVisible(state.usernameError().has_value());
    const auto &services = telegramServices();
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const QStringView key = services.at(i).key;
        m_cards[i]->render(state.isSelected(key), state.isActive(key), state.isSubmitting());
    }
    const TelegramSubmitButton button = state.submitButton();
    const bool preparing = button.label == TelegramSubmitButton::Label::Preparing;
    m_submit->setText(submitLabel(button.label, AppLocalizations::current()));
    m_submit->setEnabled(button.enabled);
    // The icon is removed while preparing because the indicator takes its place.
    m_submit->setIcon(preparing ? QIcon() : sendIcon(m_submit->palette().color(QPalette::ButtonText)));
    m_submitBusy->setVisible(preparing);
    // Has to follow setText, as the position depends on the width of the new label.
    placeSubmitBusy();
}

// The progress indicator takes the icon's place, just before the centred label.
void TelegramTrendInfoScreen::placeSubmitBusy()
{
    const int textWidth = m_submit->fontMetrics().horizontalAdvance(m_submit->text());
    const QSize busy = m_submitBusy->sizeHint();
    // With a 16 wide indicator, a 600 wide button and a 120 wide label give 240 - 16 - 8 = 216. On
    // a 140 wide button the result would be -14, so the minimum of 8 keeps the indicator inside
    // the left edge.
    const int x = std::max(8, (m_submit->width() - textWidth) / 2 - busy.width() - 8);
    m_submitBusy->setGeometry(QRect(QPoint(x, (m_submit->height() - busy.height()) / 2), busy));
}

// Only reacts to the resize and passes the event on, so the button still handles it normally.
bool TelegramTrendInfoScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_submit && event->type() == QEvent::Resize)
        placeSubmitBusy();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
