/*
 * Shows one Telegram service as a card with a check box, a description and buttons for samples and
 * unsubscribing. Clicks on the check box or on the card's free area leave as a toggle request, and
 * the owner answers by calling render with the new state. The active flag stored there also
 * decides whether card clicks count. Width changes switch the card between a row and a column,
 * apart from that state.
 */
#include "account/telegram/telegram_service_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "foundation/widgets/check_box.h"
#include "foundation/widgets/app_chip.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// "trend_summaries" -> "trend-summaries", as the card keys spell it.
QString cardKey(QStringView service)
{
    return u"telegram-"_s + service.toString().replace(u'_', u'-') + u"-card"_s;
}
} // namespace

TelegramServiceCard::TelegramServiceCard(const TelegramService &service, QWidget *parent)
    : QFrame(parent)
    , m_service(service)
{
    setObjectName(cardKey(service.key));
    setProperty("role", u"card"_s);
    setCursor(Qt::PointingHandCursor);

    auto *text = new QWidget(this);
    auto *textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    m_check = new CheckBox(text);
    // Built from the card's own object name, which therefore has to be set first.
    m_check->setObjectName(objectName() + u"-check"_s);
    // Uses clicked, not toggled: the setChecked call in render emits no clicked signal, so showing
    // a state never comes back as a request.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) { Q_EMIT toggleRequested(checked); });
    head->addWidget(m_check);
    m_title = new QLabel(text);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    head->addWidget(m_title);
    m_activeChip = new AppChip(QString(), palette().color(QPalette::Highlight), text);
    m_activeChip->setObjectName(u"telegram-active-"_s + service.key.toString());
    m_activeChip->setChipSize(AppChipSize::Small);
    m_activeChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    head->addWidget(m_activeChip);
    head->addStretch(1);
    textLayout->addLayout(head);
    m_description = new QLabel(text);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setProperty("role", u"muted"_s);
    textLayout->addWidget(m_description);

    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setProperty("role", u"divider"_s);

    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_viewSamples = new QPushButton(m_buttons);
    m_viewSamples->setObjectName(u"telegram-view-samples-"_s + service.key.toString());
    m_viewSamples->setProperty("role", u"text"_s);
    connect(m_viewSamples, &QPushButton::clicked, this, &TelegramServiceCard::viewSamplesRequested);
    m_unsubscribe = new QPushButton(m_buttons);
    m_unsubscribe->setObjectName(u"telegram-unsubscribe-"_s + service.key.toString());
    connect(m_unsubscribe, &QPushButton::clicked, this, &TelegramServiceCard::unsubscribeRequested);
    buttons->addWidget(m_viewSamples);
    buttons->addWidget(m_unsubscribe);

    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(14, 12, 14, 12);
    m_layout->setSpacing(10);
    // The text part takes the spare width and the buttons keep their own.
    m_layout->addWidget(text, 1);
    m_layout->addWidget(m_divider);
    m_layout->addWidget(m_buttons, 0, Qt::AlignRight | Qt::AlignVCenter);
    // These calls touch the labels, the buttons and the layout, so they come after all of them
    // have been created.
    retranslate();
    render(true, false, false);
    arrange();
}

void TelegramServiceCard::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_title->setText(m_service.title.in(l10n));
    // Read back from the title, so the title text must be set before it. The check box has no text
    // of its own, and this name lets a screen reader announce it.
    m_check->setAccessibleName(m_title->text());
    m_description->setText(m_service.description.in(l10n));
    m_activeChip->setLabel(telegramText::active(l10n));
    m_viewSamples->setText(telegramText::viewSamples(l10n));
    m_unsubscribe->setText(telegramText::unsubscribe(l10n));
    QPalette dividerPalette = m_divider->palette();
    // A plain QFrame line is drawn in the WindowText colour. It is taken from the card's palette
    // on each call, so a call after a palette change brings the line up to date.
    dividerPalette.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
    m_divider->setPalette(dividerPalette);
}

// An active service locks the check box and shows the chip and the unsubscribe button; submitting
// affects just that button, which stays visible but disabled.
void TelegramServiceCard::render(bool selected, bool active, bool submitting)
{
    m_active = active;
    m_check->setChecked(selected);
    m_check->setEnabled(!active);
    // The highlight colour is read again on each render, so the chip follows a changed palette.
    m_activeChip->setTone(palette().color(QPalette::Highlight));
    m_activeChip->setVisible(active);
    m_unsubscribe->setVisible(active);
    m_unsubscribe->setEnabled(!submitting);
    setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

bool TelegramServiceCard::isWideLayout() const
{
    return width() >= kWideLayoutWidth;
}

void TelegramServiceCard::arrange()
{
    const bool wide = isWideLayout();
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The layout starts as LeftToRight, so comparing the direction alone would leave the divider
    // showing in a card that is wide from the start. The test uses isHidden because isVisible is
    // also false while the card itself is not yet shown.
    if (m_layout->direction() == direction && m_divider->isHidden() == wide)
        return;
    m_layout->setDirection(direction);
    m_divider->setVisible(!wide);
    // The card's height for its width changed: let the column lay out again.
    updateGeometry();
}

void TelegramServiceCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Labels let mouse events through to the card, so a click on the text counts too. Releasing
    // outside the card cancels the click, and an active service ignores it.
    if (event->button() != Qt::LeftButton || m_active || !rect().contains(event->position().toPoint()))
        return;
    // The check box was not clicked itself and still holds the old state, so the request carries
    // the opposite.
    Q_EMIT toggleRequested(!m_check->isChecked());
}

void TelegramServiceCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A new arrangement can cause another resize; arrange returns early once direction and divider
    // fit the width, which ends the cycle.
    arrange();
}

} // namespace vantorel
