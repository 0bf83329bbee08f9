/*
 * Builds and lays out one user's card without a layout manager for its main parts. The constructor
 * reads the user's facts once and creates the labels, chips and buttons from them; a single
 * routine, arrange, then either measures these parts or places them. Height queries and resizing
 * both go through it, so the measured height and the real layout agree. The avatar is no child
 * widget but is painted directly, in space that arrange leaves free. Clicks leave the card through
 * the handler given at construction.
 */
#include "admin/user_admin_card.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "admin/users_admin_controller.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 12;
constexpr int kAvatarLeft = 16;
constexpr int kAvatar = 40;
constexpr int kGap = 12;
constexpr int kLineGap = 6;
constexpr int kChipGap = 6;
constexpr int kButton = 32;
// Also the width of the whole action column: smaller buttons are centred within it.
constexpr int kSwitchButton = 44;
constexpr int kButtonGap = 2;

// Gives each button a stable object name. The switch has no default, so a compiler can warn when a
// new action lacks a case; Activation leaves the switch and takes the final return.
QString actionKey(UserCardAction action)
{
    switch (action) {
    case UserCardAction::DeviceRisk: return u"user-action-device-risk"_s;
    case UserCardAction::AuditLog: return u"user-action-audit-log"_s;
    case UserCardAction::ResetAuthenticator: return u"user-action-reset-authenticator"_s;
    case UserCardAction::Premium: return u"user-action-premium"_s;
    case UserCardAction::Subadmin: return u"user-action-subadmin"_s;
    case UserCardAction::Activation: break;
    }
    return u"user-action-activation"_s;
}

// Cards come and go as the list scrolls; their icons are drawn once per glyph and colour.
QIcon cachedIcon(Glyph glyph, const QColor &color)
{
    static QHash<quint64, QIcon> icons;
    // The glyph fills the upper 32 bits and the ARGB colour the lower 32, so two different pairs
    // cannot share a key. The map is static and entries are not removed, so it grows with the
    // number of glyph and colour pairs in use.
    const quint64 key = quint64(glyph) << 32 | color.rgba();
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, glyphIcon(glyph, color));
    return *found;
}

// An icon size of 24 still gets the 32 pixel button; anything larger gets 44.
int buttonSide(int iconSize)
{
    return iconSize > 24 ? kSwitchButton : kButton;
}
} // namespace

// Facts, texts and colours are taken once, here. A changed user, language or theme therefore needs
// a new card. The handler must not be empty, since calling an empty std::function throws.
UserAdminCard::UserAdminCard(const QJsonObject &user, ActionHandler onAction, QWidget *parent)
    : QWidget(parent)
    , m_user(user)
    , m_facts(readUserCardFacts(user))
    , m_adminAvatar(m_facts.admin)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag on the policy, a parent layout would not ask heightForWidth and would use
    // the height of sizeHint at any width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (const std::optional<qint64> id = adminUserId(user))
        setObjectName(u"user-admin-card-"_s + QString::number(*id));
    else
        setObjectName(u"user-admin-card"_s);
    const AppLocalizations &language = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colors = marketColorsOf(this);

    m_email = new LineClampLabel(2, this);
    m_email->setObjectName(u"user-card-email"_s);
    m_email->setProperty("role", u"title"_s);
    QFont title = m_email->font();
    title.setBold(true);
    m_email->setFont(title);
    m_email->setFullText(m_facts.email);

    for (const ChipSpec &spec : userStatusChips(m_facts, language, theme, colors)) {
        auto *chip = new AppChip(spec.label, spec.color, this);
        chip->setChipSize(AppChipSize::Regular);
        chip->setLeadingIcon(cachedIcon(spec.icon, spec.color));
        chip->setObjectName(u"user-chip"_s);
        m_chips.append(chip);
    }

    // For a user who is not participating m_expiry stays null, and arrange then leaves out both
    // the line and the gap above it.
    if (m_facts.participating()) {
        m_expiry = new QWidget(this);
        m_expiry->setObjectName(u"user-card-expiry"_s);
        auto *row = new QHBoxLayout(m_expiry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto *icon = new QLabel(m_expiry);
        // The size is in logical pixels; the device pixel ratio makes the pixmap sharp on scaled
        // screens.
        icon->setPixmap(cachedIcon(Glyph::EventAvailable, theme.onSurfaceVariant).pixmap(QSize(16, 16), devicePixelRatioF()));
        auto *text = new QLabel(userExpiryLine(m_facts, language), m_expiry);
        text->setObjectName(u"user-card-expiry-text"_s);
        text->setTextFormat(Qt::PlainText);
        text->setProperty("role", u"muted"_s);
        QFont small = text->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        text->setFont(small);
        row->addWidget(icon);
        row->addWidget(text, 1);
    }

    for (const UserCardButton &spec : userActionButtons(m_facts, language, theme, colors)) {
        auto *button = new QToolButton(this);
        button->setObjectName(actionKey(spec.action));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        // An invalid colour in the spec means that the button has none of its own and takes the
        // theme's muted one.
        button->setIcon(cachedIcon(spec.icon, spec.color.isValid() ? spec.color : theme.onSurfaceVariant));
        button->setIconSize(QSize(spec.iconSize, spec.iconSize));
        // arrange reads this fixed side back through width(), so it must be set before the first
        // measurement.
        button->setFixedSize(buttonSide(spec.iconSize), buttonSide(spec.iconSize));
        button->setToolTip(spec.tooltip);
        button->setAccessibleName(spec.tooltip);
        const UserCardAction action = spec.action;
        // Handler and action are captured by value because spec ends with the loop pass. With the
        // card as context object, the connection ends when the card is destroyed.
        connect(button, &QToolButton::clicked, this, [onAction, action] { onAction(action); });
        m_buttons.append(button);
    }
}

UserAdminCard::~UserAdminCard() = default;

// Predicts the button column from the facts alone, so its count must match the buttons that
// userActionButtons returns. A user with an authenticator who is no administrator has 3 + 1 + 1 =
// 5 plain buttons: 5 * 32 + 44 + 5 * 2 = 214, and 238 with both paddings. One switch-sized button
// comes on top, so the gaps equal the plain buttons.
int UserAdminCard::actionColumnHeight(const QJsonObject &user)
{
    const UserCardFacts facts = readUserCardFacts(user);
    const int plain = 3 + (facts.authenticator ? 1 : 0) + (facts.admin ? 0 : 1);
    const int column = plain * kButton + kSwitchButton + plain * kButtonGap;
    return kPadding + std::max(column, kAvatar) + kPadding;
}

// Runs the same steps with and without apply; only the moves depend on it. A new part must add to
// the height in both modes, or the card is measured differently from how it is laid out.
int UserAdminCard::arrange(int width, bool apply) const
{
    const int actionX = width - kPadding - kSwitchButton;
    int buttonsBottom = kPadding;
    for (QToolButton *button : m_buttons) {
        const int side = button->width();
        if (apply)
            button->move(actionX + (kSwitchButton - side) / 2, buttonsBottom);
        buttonsBottom += side + kButtonGap;
    }
    // Takes back the gap added after the last button.
    buttonsBottom -= kButtonGap;

    const int mainX = kAvatarLeft + kAvatar + kGap;
    // At width 480 the column starts at 424 and the text at 68, which leaves 424 - 12 - 68 = 344.
    // The lower bound of 40 keeps the width positive on very narrow cards.
    const int mainWidth = std::max(40, actionX - kGap - mainX);
    int y = kPadding;
    const int emailHeight = m_email->heightForWidth(mainWidth);
    if (apply)
        m_email->setGeometry(mainX, y, mainWidth, emailHeight);
    y += emailHeight + kLineGap;

    int x = mainX;
    int rowHeight = 0;
    for (AppChip *chip : m_chips) {
        const QSize hint = chip->sizeHint();
        const int chipWidth = std::min(hint.width(), mainWidth);
        // Breaks the row when the chip would pass the right edge, but not for the first chip of a
        // row. With 344 available, chips of 150, 150 and 100 start at 68, 224 and 380; the third
        // would end at 480, beyond 412, so it moves to the next row.
        if (x > mainX && x + chipWidth > mainX + mainWidth) {
            y += rowHeight + kChipGap;
            x = mainX;
            rowHeight = 0;
        }
        if (apply)
            chip->setGeometry(x, y, chipWidth, hint.height());
        x += chipWidth + kChipGap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    y += rowHeight;
    if (m_expiry) {
        y += kLineGap;
        const int expiryHeight = m_expiry->sizeHint().height();
        if (apply)
            m_expiry->setGeometry(mainX, y, mainWidth, expiryHeight);
        y += expiryHeight;
    }
    // The text, the avatar or the button column decides the height, whichever reaches lowest.
    return std::max({y, kPadding + kAvatar, buttonsBottom}) + kPadding;
}

int UserAdminCard::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize UserAdminCard::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void UserAdminCard::resizeEvent(QResizeEvent *)
{
    arrange(width(), true);
}

void UserAdminCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const QRect avatar(kAvatarLeft, kPadding, kAvatar, kAvatar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primaryContainer);
    painter.drawEllipse(avatar);
    // Drawn after the circle so that it lies on top; 8 pixels off each side leave a 24 pixel icon
    // in the 40 pixel circle.
    cachedIcon(m_adminAvatar ? Glyph::AdminPanelSettings : Glyph::Person, theme.onPrimaryContainer)
        .paint(&painter, avatar.adjusted(8, 8, -8, -8));
}

} // namespace vantorel
